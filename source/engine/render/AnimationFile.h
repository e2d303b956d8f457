// Animation files: the text form (".zant") as the modelling tool exports it and the binary form
// (".zan") written from it. The text form names the node whose keys follow ("*BONE", "*MODEL",
// "*ROOT", "*MESH") and gives position and rotation keys at frames ("*LOCALPOS f x y z", "*LOCALROT
// f a b c", degrees) at 15 frames per second, mirrored in x like the text models. The binary form is
// a node count and, per bone of the model in bones-list order, a key count and 28-byte keys (seconds,
// radians, unscaled positions); it fits only the model it was converted for.
#pragma once

#include "base/String.h"

class cAnimatedObject;
class cFS_File;

class cAnimationFile
{
public:
    // Reads the text lines of the open file into track index of the nodes they name; every track the
    // file reaches loses the keys it had before and gets the looping flag. True only when the binary
    // file can hold all of it: the file has keys, every key line is whole and comes under a node that
    // is a bone of the model, and every bone of the model has keys in it. Otherwise what matched is
    // loaded and what did not is reported: the nodes that the model lacks and the bones without keys
    // at level 2, the rest at level 3.
    static bool ReadText(cAnimatedObject& object, cFS_File* file, int index, bool loop, const cString& name);
    // Writes track index of every bone into "Models/" + name + ".zan". True only when the whole file
    // reached the disk.
    static bool WriteBinary(cAnimatedObject& object, int index, const cString& name);
    // Replaces track index of the first bones by the keys of the open file (keys whose time is not
    // greater than the previous one's are dropped). False, with nothing changed, when the file does
    // not hold the keys it counts.
    static bool ReadBinary(cAnimatedObject& object, cFS_File* file, int index, bool loop);

    static constexpr float FramesPerSecond = 15.0f;
};
