// The two passes of the text model reader (see ModelTextReader.h).
#include "engine/render/ModelTextReader.h"

#include "base/MemoryManager.h"
#include "engine/core/FS_File.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Bone.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Skin.h"

#include <cmath>
#include <cstring>

namespace
{
// Builds bones, meshes and skinning in the animated object from the lines of a text model. Read
// drives both passes: NextLine leaves the current line in line and tag, and FirstPassLine or
// SecondPassLine dispatches on that tag. The fields node, skin, section and row carry the context
// from line to line, so a data row has meaning only through the tags before it. Links wait for the
// second pass because a parent or deformer may be named before its own node line. Broken rows are
// counted and skipped, and the totals decide the result.
const float DegreesToRadians = 2.0f * 3.14159265358979f / 360.0f;
const char BlendedLighted[] = "SYSTEM/blendedlighted";
// "Textures/" before a texture's name and ".ztx" after it.
const int TexturePrefixLength = 9;
const int TextureSuffixLength = 4;

// "*MESH" is left out because both passes test it separately, to know whether the node carries
// geometry.
bool IsNodeTag(const cString& tag)
{
    return tag == "*BONE" || tag == "*MODEL" || tag == "*ROOT";
}
} // namespace

cModelTextReader::cModelTextReader(cAnimatedObject& target, const cString& name) : object(target), modelName(name)
{
}

cModelTextReader::~cModelTextReader()
{
    triangles.Clear();
    clusters.Clear();
}

bool cModelTextReader::NextLine(cFS_File* file)
{
    if (file->Eof())
        return false;
    const cString text = file->ReadLine();
    ++lineNumber;
    const char* bytes = text;
    // The added tag keeps a row's first value from being taken as the command name: "1.5 2 3"
    // becomes "*DATA 1.5 2 3", so Value(0) is 1.5. An empty line also becomes a data row, one
    // without arguments.
    if (bytes[0] == '*')
        line.Set(false, "", 0, bytes);
    else
        line.Set(false, "", 0, cString("*DATA ") + text);
    tag = line.GetName();
    return true;
}

float cModelTextReader::Value(int i) const
{
    return line.GetArg(i)->GetFloat();
}

int cModelTextReader::Integer(int i) const
{
    // Truncated toward zero; values outside the int range (and NaN) name nothing that exists.
    const float value = Value(i);
    // Casting a float outside the int range is undefined, so the test comes first. It is written
    // negated because comparisons with NaN are false, which sends NaN to -1 as well.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return -1;
    return static_cast<int>(value);
}

const cString& cModelTextReader::Text(int i) const
{
    return line.GetArg(i)->GetText();
}

void cModelTextReader::Ignore()
{
    if (ignoredLines++ == 0)
        firstIgnoredLine = lineNumber;
}

void cModelTextReader::BeginSection(Section next)
{
    // The old section is judged by its own row and sectionLine, so it must be closed before these
    // are overwritten.
    EndSection();
    section = next;
    sectionLine = lineNumber;
    row = 0;
}

void cModelTextReader::EndSection()
{
    const int declared = DeclaredRows();
    // The counter goes up only for a short section, and only the first one sets the line: 100
    // declared rows with 98 read count as one. Sections without a count give -1 and never qualify.
    if (declared >= 0 && row < declared && shortSections++ == 0)
        firstShortSectionLine = sectionLine;
    section = Section::None;
    row = 0;
}

int cModelTextReader::DeclaredRows() const
{
    switch (section)
    {
    case Section::Vertices:
    case Section::Normals:
    case Section::Colors:
    case Section::Uvs:
    case Section::Weights:
        return vertexCount;
    case Section::Triangles:
        return triangleCount;
    default:
        return -1;
    }
}

void cModelTextReader::ReportIncomplete()
{
    if (ignoredLines > 0)
    {
        object.Log("Cannot read model '" + modelName + "' in full. " + cString(ignoredLines, 0) +
                       " lines were ignored, the first at line " + cString(firstIgnoredLine, 0) + ".",
                   3);
    }
    if (shortSections > 0)
    {
        object.Log("Cannot read model '" + modelName + "' in full. " + cString(shortSections, 0) +
                       " sections have fewer rows than they declare, the first at line " +
                       cString(firstShortSectionLine, 0) + ".",
                   3);
    }
    // An empty file also leaves closedByWeights false; the else keeps it to one message.
    if (object.GetBoneCount() == 0)
        object.Log("Cannot read model '" + modelName + "'. The file holds no node.", 3);
    else if (!closedByWeights)
        object.Log("Cannot read model '" + modelName + "' in full. The file ends before the weights of a mesh, " +
                       "with which a whole model file ends.",
                   3);
}

bool cModelTextReader::Read(cFS_File* file)
{
    // The object must hold no bones yet, since the second pass takes bone 0 for the first named
    // node line. The counters are not reset here, so a reader serves one file.
    file->Seek(0);
    lineNumber = 0;
    while (NextLine(file))
        FirstPassLine();
    // The last mesh has no following node line to finish it.
    FinishMesh();

    file->Seek(0);
    lineNumber = 0;
    node = nullptr;
    skin = nullptr;
    nodeNumber = 0;
    section = Section::None;
    while (NextLine(file))
        SecondPassLine();
    // A weights section running to the end of the file gets its row count checked here.
    EndSection();
    AttachOrphans();
    object.SortChildren();

    ReportIncomplete();
    return ignoredLines == 0 && shortSections == 0 && object.GetBoneCount() > 0 && closedByWeights;
}

// --- First pass: nodes and meshes ---------------------------------------------------------------

void cModelTextReader::FirstPassLine()
{
    if (IsNodeTag(tag) || tag == "*MESH")
    {
        // This must precede BeginNode, which replaces the node and skin that FinishMesh still
        // works on.
        FinishMesh();
        BeginNode(tag == "*MESH");
        closedByWeights = false;
        return;
    }
    if (node == nullptr)
        return;
    // The tag alone is enough here; the weight rows are read and counted in the second pass.
    if (skin != nullptr && tag == "*WEIGHTS")
        closedByWeights = true;
    if (skin != nullptr)
    {
        if (tag == "*DATA")
        {
            StoreRow();
            return;
        }
        // Tags handled further down pass through here too, because MeshTag ends the open section
        // for them.
        MeshTag(tag);
    }
    if (tag == "*NEUTRALPOS")
        SetNeutralPosition();
    else if (tag == "*NEUTRALROT")
        SetNeutralRotation();
}

void cModelTextReader::BeginNode(bool withMesh)
{
    // Clearing these first makes the lines under a nameless node be skipped; only the node line
    // itself is counted.
    node = nullptr;
    skin = nullptr;
    if (ArgCount() < 1)
    {
        Ignore();
        return;
    }
    cBone* bone = ZNEW cBone();
    if (withMesh)
    {
        skin = ZNEW cSkin();
        bone->SetPersistent();
        bone->AddModel(skin);
    }
    bone->SetName(Text(0));
    object.AddBone(bone);
    node = bone;
    ++nodeNumber;
    vertexCount = 0;
    verticesDeclared = false;
    triangleCount = 0;
    clusterCount = 0;
}

void cModelTextReader::SetNeutralPosition()
{
    if (ArgCount() < 3)
    {
        Ignore();
        return;
    }
    node->SetPositionXYZ(-Value(0), Value(1), Value(2));
}

void cModelTextReader::SetNeutralRotation()
{
    if (ArgCount() < 3)
    {
        Ignore();
        return;
    }
    // Angles of 90, 45 and 30 degrees become about 1.571, -0.785 and -0.524 radians.
    node->GetLocalMatrix().FromEuler(Value(0) * DegreesToRadians, -Value(1) * DegreesToRadians,
                                     -Value(2) * DegreesToRadians);
}

void cModelTextReader::MeshTag(const cString& meshTag)
{
    if (meshTag == "*TEXTURE")
    {
        // Names the current cluster's texture; the cluster's triangle numbers may follow.
        const int length = ArgCount() >= 1 ? Text(0).StrLen() : 0;
        if (length < TexturePrefixLength + TextureSuffixLength)
        {
            Ignore();
            return;
        }
        // Only the length is checked, not the prefix or suffix text. "Textures/hull.ztx" has 17
        // characters, so 17 - 9 - 4 = 4 characters from position 9 give "hull".
        textureNames[clusterCount] = Text(0).Mid(TexturePrefixLength, length - TexturePrefixLength - TextureSuffixLength);
        return;
    }
    // The old section has to close before the counts below change, as DeclaredRows reads their
    // current values. The EndSection inside BeginSection then finds no section and does nothing
    // more.
    EndSection();
    if (meshTag == "*VERTICES")
    {
        const int n = ArgCount() >= 1 ? Integer(0) : -1;
        // A second declaration would resize and zero vertices that are already filled.
        if (verticesDeclared || n < 0)
        {
            Ignore();
            return;
        }
        // Indices are stored in 16 bits, so 65535 is the highest vertex number a triangle can
        // name.
        if (n > MaxVertices)
        {
            object.Log("Cannot load mesh '" + node->GetName() + "' of model '" + modelName + "'. It has more than " +
                           cString(MaxVertices, 0) + " vertices.",
                       3);
            Ignore();
            // This refuses a later "*VERTICES" for the same mesh as well. vertexCount stays 0, so
            // normal, colour and texture-coordinate rows that follow are ignored.
            verticesDeclared = true;
            return;
        }
        verticesDeclared = true;
        vertexCount = n;
        skin->SetVertexCapacity(n);
        skin->SetVertexCount(n, true);
        skin->ReserveSkinVertices(n);
        // Vertices whose rows are missing or ignored keep these zeros.
        if (n > 0)
            std::memset(skin->GetVertexData(), 0, sizeof(cSkinRenderVertex) * static_cast<size_t>(n));
        BeginSection(Section::Vertices);
    }
    else if (meshTag == "*INDICES")
    {
        const int n = ArgCount() >= 1 ? Integer(0) : -1;
        if (n < 0)
        {
            Ignore();
            return;
        }
        // A new triangle list discards the earlier one and its clusters, so "*CLUSTER" sections
        // count only when they come after "*INDICES".
        triangleCount = n;
        triangles.SetSize(0);
        clusters.SetSize(0);
        clusterCount = 0;
        BeginSection(Section::Triangles);
    }
    else if (meshTag == "*NORMALS")
        BeginSection(Section::Normals);
    else if (meshTag == "*VERTEXCOLORS")
        BeginSection(Section::Colors);
    else if (meshTag == "*UVS")
        BeginSection(Section::Uvs);
    else if (meshTag == "*CLUSTER")
    {
        // Number 0 is kept for triangles no cluster claims, which leaves 1 to 31 for "*CLUSTER"
        // tags. The rows of a refused cluster find no open section and are dropped.
        if (clusterCount + 1 >= TextureNameCount)
        {
            Ignore();
            return;
        }
        ++clusterCount;
        BeginSection(Section::Clusters);
    }
}

void cModelTextReader::StoreRow()
{
    switch (section)
    {
    case Section::Vertices:
        StoreVertex();
        break;
    case Section::Triangles:
        StoreTriangle();
        break;
    case Section::Normals:
        StoreNormal();
        break;
    case Section::Colors:
        StoreColor();
        break;
    case Section::Uvs:
        StoreUv();
        break;
    case Section::Clusters:
        StoreCluster();
        break;
    default:
        return;
    }
    // Ignored rows advance the number too, so later rows still meet their own vertex or triangle,
    // and a bad row does not also make the section short.
    ++row;
}

bool cModelTextReader::VertexRowFits(int values)
{
    // vertexCount is 0 until "*VERTICES" is read, so rows of the other vertex sections fit only
    // after it.
    if (row < vertexCount && ArgCount() >= values)
        return true;
    Ignore();
    return false;
}

void cModelTextReader::StoreVertex()
{
    if (!VertexRowFits(3))
        return;
    cSkinRenderVertex& vertex = skin->GetRenderVertices()[row];
    vertex.position[0] = -Value(0);
    vertex.position[1] = Value(1);
    vertex.position[2] = Value(2);
    // White until a colour row replaces it.
    vertex.color = 0xFFFFFFFFu;
    // Rest vertices stay one per render vertex even when an earlier row was ignored.
    while (skin->GetSkinVertexCount() < row)
        skin->AddVertex(0.0f, 0.0f, 0.0f);
    skin->AddVertex(vertex.position[0], vertex.position[1], vertex.position[2]);
}

void cModelTextReader::StoreTriangle()
{
    const bool fits = row < triangleCount && ArgCount() >= 3;
    if (!fits)
    {
        Ignore();
        // A surplus row adds no entry, which keeps the list within triangleCount.
        if (row >= triangleCount)
            return;
    }
    // Triangle r is entry r, so that cluster rows find it; an ignored row leaves a triangle that is
    // never drawn.
    triangles.Add(fits ? Integer(0) : -1);
    // The last two corners are swapped: row 4 5 6 is stored as 4, 6, 5.
    triangles.Add(fits ? Integer(2) : -1);
    triangles.Add(fits ? Integer(1) : -1);
    clusters.Add(0);
}

void cModelTextReader::StoreNormal()
{
    if (!VertexRowFits(3))
        return;
    const float normal[3] = {-Value(0), Value(1), Value(2)};
    std::memcpy(skin->GetRenderVertices()[row].normal, normal, sizeof(normal));
    skin->SetNormal(row, normal);
}

void cModelTextReader::StoreColor()
{
    if (!VertexRowFits(4))
        return;
    // Packs alpha, red, green and blue from the top byte down: 255 128 0 255 gives 0xFFFF8000.
    // Each value keeps its low 8 bits, so 256 becomes 0.
    std::uint32_t color = 0;
    const int shifts[4] = {16, 8, 0, 24}; // red, green, blue, alpha
    for (int i = 0; i < 4; ++i)
        color |= (static_cast<std::uint32_t>(Integer(i)) & 0xFFu) << shifts[i];
    // A row of four zeros is stored as opaque white, not as transparent black.
    skin->GetRenderVertices()[row].color = color == 0 ? 0xFFFFFFFFu : color;
}

void cModelTextReader::StoreUv()
{
    if (!VertexRowFits(2))
        return;
    cSkinRenderVertex& vertex = skin->GetRenderVertices()[row];
    vertex.u = Value(0);
    vertex.v = 1.0f - Value(1);
}

void cModelTextReader::StoreCluster()
{
    const int t = ArgCount() >= 1 ? Integer(0) : -1;
    if (t < 0 || t >= triangleCount)
    {
        Ignore();
        return;
    }
    // A declared triangle whose row was never read is passed over without a count, because its
    // section was already counted as short. If two clusters name one triangle, the later one wins.
    if (t < clusters.GetCount())
        clusters[t] = clusterCount;
}

void cModelTextReader::FinishMesh()
{
    EndSection();
    if (skin == nullptr)
        return;
    // One rest vertex per render vertex, also for vertices that had no row.
    while (skin->GetSkinVertexCount() < vertexCount)
        skin->AddVertex(0.0f, 0.0f, 0.0f);
    int part = 0;
    // Cluster numbers are packed into part numbers without gaps: if cluster 0 has no triangles and
    // 1 and 2 do, they become parts 0 and 1.
    for (int k = 0; k <= clusterCount; ++k)
    {
        // Without a resource manager the parts are still built, just without textures.
        if (textureNames[k].StrLen() > 0 && g_resourceManager != nullptr)
        {
            if (cTexture* texture = g_resourceManager->GetTexture(textureNames[k], true))
                skin->SetPartTexture(part, 0, texture);
        }
        int used = 0;
        for (int t = 0; t < clusters.GetCount(); ++t)
        {
            if (clusters[t] == k)
                ++used;
        }
        if (used > 0)
        {
            FillPart(part, k);
            ++part;
        }
    }
    triangles.Clear();
    clusters.Clear();
    triangleCount = 0;
    clusterCount = 0;
    node->AddMaterialProperties();
    // The bone keeps the mesh, and SelectNode fetches it again. Clearing the pointer makes another
    // call before the next mesh do nothing.
    skin = nullptr;
}

void cModelTextReader::FillPart(int part, int cluster)
{
    cArray<std::uint16_t> indices;
    for (int t = 0; t < clusters.GetCount(); ++t)
    {
        if (clusters[t] != cluster)
            continue;
        // Triangle 2 has its corners at entries 6, 7 and 8.
        const int* corners = &triangles[3 * t];
        bool inside = true;
        for (int c = 0; c < 3; ++c)
            inside = inside && corners[c] >= 0 && corners[c] < vertexCount;
        if (!inside)
        {
            // A triangle naming a vertex the mesh does not have is not drawn.
            const bool rowIgnored = corners[0] == -1 && corners[1] == -1 && corners[2] == -1;
            // Three times -1 is the mark StoreTriangle leaves for a row it has already counted.
            if (!rowIgnored)
                Ignore();
            continue;
        }
        for (int c = 0; c < 3; ++c)
            indices.Add(static_cast<std::uint16_t>(corners[c]));
    }
    skin->SetIndexCapacity(part, indices.GetCount());
    skin->SetIndexCount(part, indices.GetCount(), true);
    if (indices.GetCount() > 0)
        std::memcpy(skin->GetIndexData(part), indices.GetData(), sizeof(std::uint16_t) * static_cast<size_t>(indices.GetCount()));
}

// --- Second pass: the tree and the skinning -------------------------------------------------------

void cModelTextReader::SecondPassLine()
{
    if (IsNodeTag(tag) || tag == "*MESH")
    {
        // Must run before SelectNode, which resets the vertexCount that the weight rows are
        // measured against.
        EndSection();
        SelectNode(tag == "*MESH");
        return;
    }
    if (node == nullptr)
        return;
    if (skin != nullptr)
    {
        if (tag == "*DATA")
        {
            if (section == Section::Deformers)
                StoreDeformer();
            else if (section == Section::Weights)
                StoreWeights();
            return;
        }
        if (tag == "*DEFORMERS")
            BeginSection(Section::Deformers);
        else if (tag == "*WEIGHTS")
            BeginSection(Section::Weights);
        else
            EndSection();
    }
    if (tag == "*PARENT")
        LinkParent();
}

void cModelTextReader::SelectNode(bool withMesh)
{
    node = nullptr;
    skin = nullptr;
    vertexCount = 0;
    // The first pass made a bone for every named node line, in this order.
    if (ArgCount() < 1 || nodeNumber >= object.GetBoneCount())
        return;
    // The number advances only for named node lines, just as BeginNode makes bones only for those;
    // the two conditions must stay alike or nodes would get each other's links.
    node = object.GetBone(nodeNumber++);
    if (!withMesh)
        return;
    skin = cAnimatedObject::GetSkin(node);
    if (skin == nullptr)
        return;
    skin->SetMaterial(BlendedLighted);
    vertexCount = skin->GetVertexCount();
}

void cModelTextReader::LinkParent()
{
    if (ArgCount() < 1)
    {
        Ignore();
        return;
    }
    node->SetKey(skin != nullptr ? 0 : 1);
    const cString& parentName = Text(0);
    cBody* parentBody = nullptr;
    if (parentName == "Scene_Root")
        parentBody = &object;
    else
        parentBody = object.FindBone(parentName);
    // The node is not linked here; if it has no parent by the end, AttachOrphans puts it under the
    // object.
    if (parentBody == nullptr)
    {
        object.Log("Cannot find parent '" + parentName + "' of '" + node->GetName() + "'.", 3);
        return;
    }
    // If B already hangs under A, a line making B the parent of A is refused.
    if (parentBody == node || node->IsAncestorOf(parentBody))
    {
        object.Log("Cannot attach '" + node->GetName() + "' to '" + parentName + "'.", 3);
        Ignore();
        return;
    }
    // A repeated "*PARENT" moves the node, so it leaves its old parent first.
    if (node->GetParent() != nullptr)
        node->GetParent()->RemoveChild(node);
    parentBody->AttachChild(node);
}

void cModelTextReader::StoreDeformer()
{
    if (ArgCount() < 1)
    {
        Ignore();
        return;
    }
    cBone* bone = object.FindBone(Text(0));
    // A bone that was not found is still passed on, as null, because StoreWeights matches values
    // to deformers by position.
    skin->AddDeformer(bone);
    if (bone != nullptr)
        skin->SetSkinned();
    else
        object.Log("Cannot find deformer '" + Text(0) + "' of '" + node->GetName() + "'.", 3);
}

void cModelTextReader::StoreWeights()
{
    // A row with fewer values than deformers leaves the missing ones out.
    const int count = skin->GetDeformerCount() < ArgCount() ? skin->GetDeformerCount() : ArgCount();
    // Value j belongs to deformer j, so "*DEFORMERS" must come before "*WEIGHTS". With two
    // deformers, a row 0.7 0.3 0 uses only the first two values.
    for (int j = 0; j < count; ++j)
        skin->AddWeight(row, skin->GetDeformer(j), Value(j));
    ++row;
}

void cModelTextReader::AttachOrphans()
{
    for (int i = 0; i < object.GetBoneCount(); ++i)
    {
        cBone* bone = object.GetBone(i);
        // This also catches nodes whose parent was unknown or refused, so it has to wait until all
        // links are made.
        if (bone->GetParent() == nullptr)
            object.AttachChild(bone);
    }
}
