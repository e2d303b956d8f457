// The binary model file (".z3d"): little-endian, no header, no gaps. Per node in bones-list order its
// name, local matrix, parent index (-1: the animated object) and, for a node with a mesh, its render
// vertices (36 bytes each), its parts (indices and a 128-byte zero-terminated stage-0 texture name)
// and, for a skinned mesh, its rest vertices (56 bytes each); then per node the indices of its
// deformer nodes (-1: not found). Positions, translations and colours are stored unscaled and
// untinted.
//
// The reader trusts nothing: every count is checked against the bytes that remain, parents are
// resolved once all nodes are read (a link that would make a cycle attaches the node to the object),
// deformer and influence indices outside their lists count as none, and triangles naming missing
// vertices are dropped. A file that does not hold together is refused whole: nothing is built.
#pragma once

#include "base/String.h"

class cAnimatedObject;
class cFS_File;

class cModelBinaryFile
{
public:
    // Writes the object's bones into "Models/" + name + ".z3d". True only when the whole file reached
    // the disk; a texture name longer than the field is refused with a message and nothing is written.
    static bool Write(cAnimatedObject& object, const cString& name);
    // Builds the bones of the open file into the object. False when the file is damaged: nothing is
    // then built.
    static bool Read(cAnimatedObject& object, cFS_File* file);

    static constexpr int TextureFieldBytes = 128;
};
