// The reader of text models (".z3dt"), as the modelling tool exports them: lines of a tag and its
// arguments, split by the script tokeniser, with data rows (lines without a leading '*') belonging to
// the section of the last tag. The file's frame is the mirror image of the engine's in x: positions
// and normals negate x, triangles reverse their winding, Euler angles (a, b, c) become (a, -b, -c)
// and v is flipped.
//
// Two passes over the lines: the first builds the nodes (bones) and the meshes of the nodes that have
// geometry, the second links the nodes into a tree under the animated object and binds each mesh to
// its deformer bones with their weights.
//
// Sections. In the first pass "*VERTICES", "*INDICES", "*NORMALS", "*VERTEXCOLORS", "*UVS" and
// "*CLUSTER" each start their own section; "*TEXTURE" names the texture of the current cluster and
// keeps the section, so that the tool's order "*CLUSTER", "*TEXTURE path", triangle numbers puts the
// numbers into that cluster; every other tag ("*NEUTRALPOS", "*DEFORMERS", ...) ends the section. In
// the second pass "*DEFORMERS" and "*WEIGHTS" start their sections and every other tag ("*PARENT"
// included) ends them.
//
// Bounds. Rows that break the bounds a section declared (more rows than declared, vertex or triangle
// numbers outside it, too few values, a 32nd cluster, a texture text too short to hold a name, a node
// without a name) are ignored; sections that end with fewer rows than they declare (the vertex
// count for vertex, normal, colour, texture-coordinate and weight rows, the triangle count for
// triangle rows) are counted, and so is a file without any node. The modelling tool writes the meshes
// after the bones and closes each with its deformers and weights, so a file whose last node is not a
// mesh with a "*WEIGHTS" section was cut short, and is counted too. Each kind is reported once per
// file, and such a read is not complete: its text file is kept. Meshes of more than 65536 vertices and
// parent links that would make a cycle are refused.
#pragma once

#include "base/Array.h"
#include "base/String.h"
#include "engine/core/Command.h"

#include <cstdint>

class cAnimatedObject;
class cBone;
class cFS_File;
class cSkin;

class cModelTextReader
{
public:
    cModelTextReader(cAnimatedObject& object, const cString& modelName);
    ~cModelTextReader();

    // Both passes over the open file. False when lines had to be ignored or refused, sections were
    // short, the file held no node or it does not end with a mesh's weights (the model holds what
    // could be read).
    bool Read(cFS_File* file);

    static constexpr int MaxVertices = 65536;
    // The table of texture names: cluster numbers 0 to 31.
    static constexpr int TextureNameCount = 32;

private:
    enum class Section
    {
        None,
        Vertices,
        Triangles,
        Normals,
        Colors,
        Uvs,
        Clusters,
        Deformers,
        Weights,
    };

    // The next line as a tag and its arguments (data rows as "*DATA"); false at the end of the file.
    bool NextLine(cFS_File* file);
    int ArgCount() const { return line.GetArgCount(); }
    float Value(int i) const;
    int Integer(int i) const;
    const cString& Text(int i) const;
    // Counts a line that breaks the file's bounds; the first one's number goes into the report.
    void Ignore();
    // Starts a section at the current line (the row number goes back to 0).
    void BeginSection(Section next);
    // Ends the current section, counting it when it had fewer rows than it declares.
    void EndSection();
    // The rows the current section declares; -1 for sections without a count.
    int DeclaredRows() const;
    // The report of what the read could not take in, once per kind.
    void ReportIncomplete();

    void FirstPassLine();
    void BeginNode(bool withMesh);
    void SetNeutralPosition();
    void SetNeutralRotation();
    void MeshTag(const cString& tag);
    void StoreRow();
    // A vertex, normal, colour or texture-coordinate row names a declared vertex and has the values;
    // otherwise it is ignored.
    bool VertexRowFits(int values);
    void StoreVertex();
    void StoreTriangle();
    void StoreNormal();
    void StoreColor();
    void StoreUv();
    void StoreCluster();
    void FinishMesh();
    void FillPart(int part, int cluster);

    void SecondPassLine();
    void SelectNode(bool withMesh);
    void LinkParent();
    void StoreDeformer();
    void StoreWeights();
    // Attaches every node that no parent line reached to the object.
    void AttachOrphans();

    cAnimatedObject& object;
    cString modelName;
    cCommand line;
    cString tag;
    int lineNumber = 0;
    int ignoredLines = 0;
    int firstIgnoredLine = 0;
    int shortSections = 0;
    int firstShortSectionLine = 0;

    // The node being read and its mesh (null for a node without geometry).
    cBone* node = nullptr;
    cSkin* skin = nullptr;
    // The last node line so far is a mesh that has come to its "*WEIGHTS" section.
    bool closedByWeights = false;
    // Position of the node in the file, counting only named node lines: node i is bone i.
    int nodeNumber = 0;
    Section section = Section::None;
    // The line of the current section's tag.
    int sectionLine = 0;
    int row = 0;
    int vertexCount = 0;
    bool verticesDeclared = false;
    int triangleCount = 0;
    // Three vertex numbers per triangle row read (-1 for a row that was ignored) and the cluster of
    // each triangle.
    cArray<int> triangles;
    cArray<int> clusters;
    int clusterCount = 0;
    cString textureNames[TextureNameCount];
};
