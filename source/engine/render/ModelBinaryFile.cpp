// Writing and reading binary model files (see ModelBinaryFile.h).
#include "engine/render/ModelBinaryFile.h"

#include "base/MemoryManager.h"
#include "engine/core/FileSystem.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/BinaryCursor.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "platform/files/FileIo.h"

#include <cstring>

namespace
{
// Saves an animated object's bones and their meshes as one flat byte stream and builds them back
// from it. Writing goes over the bones twice, first for nodes and meshes, then for deformer lists,
// because a deformer may be a bone that comes later in the list. Reading follows the same two
// passes and links the parents last. Both sides must agree field for field, since the stream has
// no tags to find the way back by. While reading, one cursor carries the position through all
// steps, and the node records tie each file index to the bone made for it.
const char BlendedLighted[] = "SYSTEM/blendedlighted";
// Name length, local matrix, parent index and mesh flag, then the deformer count.
const int MinimumNodeBytes = 4 + 64 + 4 + 4 + 4;
const int MaxParts = 1024;

// The stage-0 texture names of the mesh's parts all fit the field.
bool TextureNamesFit(cAnimatedObject& object, cSkin* skin)
{
    for (int part = 0; part < skin->GetPartCount(); ++part)
    {
        const cTexture* texture = skin->GetPartTexture(part, 0);
        // The field must keep at least one zero after the name: with 128 bytes, 127 characters
        // pass and 128 are refused.
        if (texture != nullptr && texture->GetName().StrLen() >= cModelBinaryFile::TextureFieldBytes)
        {
            object.Log("Cannot write model '" + object.GetName() + "'. The texture name '" + texture->GetName() +
                           "' is longer than " + cString(cModelBinaryFile::TextureFieldBytes - 1, 0) + " characters.",
                       3);
            return false;
        }
    }
    return true;
}

// The order of the fields must stay that of ReadMesh. Results of the writes are not looked at
// here; Write judges the file as a whole at its end.
void WriteMesh(cFS_File* file, cSkin* skin)
{
    const int vertexCount = skin->GetVertexCount();
    file->WriteInt(vertexCount);
    file->Write(skin->GetVertexData(), vertexCount * static_cast<int>(sizeof(cSkinRenderVertex)));
    file->WriteInt(skin->GetPartCount());
    for (int part = 0; part < skin->GetPartCount(); ++part)
    {
        const int indexCount = skin->GetIndexCount(part);
        file->WriteInt(indexCount);
        file->Write(skin->GetIndexData(part), indexCount * 2);
        // The whole field is written, zeros after the name.
        char field[cModelBinaryFile::TextureFieldBytes];
        std::memset(field, 0, sizeof(field));
        // Copies the characters without a terminator, which the cleared field supplies. The length
        // is not checked again: Write must have run TextureNamesFit on the skin first.
        if (const cTexture* texture = skin->GetPartTexture(part, 0))
            std::memcpy(field, static_cast<const char*>(texture->GetName()), static_cast<size_t>(texture->GetName().StrLen()));
        file->Write(field, sizeof(field));
    }
    file->WriteInt(skin->IsSkinned() ? 1 : 0);
    if (!skin->IsSkinned())
        return;
    // Exactly one rest vertex per render vertex, written in one piece: the file grows with every
    // write, so record by record a large mesh would be copied over and over.
    cArray<cSkinVertex> records;
    records.SetSize(vertexCount);
    for (int v = 0; v < vertexCount; ++v)
    {
        cSkinVertex& record = records[v];
        std::memset(&record, 0, sizeof(record));
        // The file holds no count of rest vertices, so the reader expects as many as render
        // vertices. Missing ones are filled up with zeroed records whose deformers are -1, because
        // a zero would name the first deformer.
        if (v < skin->GetSkinVertexCount())
            record = skin->GetSkinVertex(v);
        else
        {
            for (cSkinInfluence& influence : record.influences)
                influence.deformer = -1;
        }
    }
    file->Write(records.GetData(), vertexCount * static_cast<int>(sizeof(cSkinVertex)));
}

// A node read from the file, before the parents are resolved.
struct cNodeRecord
{
    cBone* bone;
    // As read, unchecked: LinkParents tests the range. It counts within the file's nodes, not
    // within the object's bones list.
    int parentIndex;
};

// On false the bone is left half filled; the caller passes the failure up to Read, which deletes
// the bone.
bool ReadMesh(cBinaryCursor& cursor, cBone* bone)
{
    int vertexCount = 0;
    // A 16-bit index reaches 0 to 65535, so no triangle could name a vertex beyond the 65536th.
    if (!cursor.ReadCount(&vertexCount, static_cast<int>(sizeof(cSkinRenderVertex)), 65536))
        return false;
    cSkin* skin = ZNEW cSkin();
    bone->SetPersistent();
    bone->AddModel(skin);
    skin->SetVertexCapacity(vertexCount);
    skin->SetVertexCount(vertexCount, true);
    if (!cursor.Read(skin->GetVertexData(), vertexCount * static_cast<int>(sizeof(cSkinRenderVertex))))
        return false;
    int partCount = 0;
    // The smallest part is an index count and a name field, 4 + 128 = 132 bytes, so 10 parts need
    // at least 1320 remaining bytes.
    if (!cursor.ReadCount(&partCount, 4 + cModelBinaryFile::TextureFieldBytes, MaxParts))
        return false;
    skin->EnsureParts(partCount);
    cArray<std::uint16_t> indices;
    for (int part = 0; part < partCount; ++part)
    {
        int indexCount = 0;
        if (!cursor.ReadCount(&indexCount, 2, 0x7FFFFFFF))
            return false;
        indices.SetSize(indexCount);
        if (!cursor.Read(indices.GetData(), indexCount * 2))
            return false;
        // Only whole triangles whose vertices exist are kept.
        int kept = 0;
        // A trailing incomplete triangle is left out: of 8 indices, the loop takes those at 0 to 2
        // and 3 to 5 and drops the last two.
        for (int t = 0; t + 2 < indexCount; t += 3)
        {
            if (indices[t] < vertexCount && indices[t + 1] < vertexCount && indices[t + 2] < vertexCount)
            {
                // Compacts in place. The write position never passes the read position, so no
                // unread index is overwritten: when the second of three triangles is dropped, the
                // third moves from 6 to 8 down to 3 to 5.
                for (int c = 0; c < 3; ++c)
                    indices[kept++] = indices[t + c];
            }
        }
        skin->SetIndexCapacity(part, kept);
        skin->SetIndexCount(part, kept, true);
        if (kept > 0)
            std::memcpy(skin->GetIndexData(part), indices.GetData(), static_cast<size_t>(kept) * 2);
        // One byte more than the field, so that a name filling all 128 bytes still ends in a zero.
        char field[cModelBinaryFile::TextureFieldBytes + 1];
        if (!cursor.Read(field, cModelBinaryFile::TextureFieldBytes))
            return false;
        field[cModelBinaryFile::TextureFieldBytes] = 0;
        if (field[0] != 0 && g_resourceManager != nullptr)
        {
            if (cTexture* texture = g_resourceManager->GetTexture(field, true))
                skin->SetPartTexture(part, 0, texture);
        }
    }
    bool hasSkin = false;
    if (!cursor.ReadFlag(&hasSkin))
        return false;
    if (hasSkin)
    {
        const int records = vertexCount;
        // This count was not read through ReadCount, so the bytes it needs are compared with what
        // remains before the array is sized.
        if (static_cast<long long>(records) * static_cast<long long>(sizeof(cSkinVertex)) > cursor.Remaining())
            return false;
        cArray<cSkinVertex> vertices;
        vertices.SetSize(records);
        if (!cursor.Read(vertices.GetData(), records * static_cast<int>(sizeof(cSkinVertex))))
            return false;
        // The influences are still as the file gave them. ReadDeformers checks them once the
        // skin's deformer list is complete.
        skin->SetSkinVertices(vertices.GetData(), records);
    }
    // The format stores no material, so every mesh read gets this one. The parts must exist by
    // now.
    skin->SetMaterial(BlendedLighted);
    bone->AddMaterialProperties();
    return true;
}

bool ReadNode(cBinaryCursor& cursor, cAnimatedObject& object, cArray<cNodeRecord>& nodes)
{
    int nameLength = 0;
    if (!cursor.ReadCount(&nameLength, 1, 0x7FFFFFFF))
        return false;
    cArray<char> name;
    name.SetSize(nameLength + 1);
    if (!cursor.Read(name.GetData(), nameLength))
        return false;
    name[nameLength] = 0;
    cBone* bone = ZNEW cBone();
    // Recorded before the next read that can fail, so that Read finds the bone when it has to
    // delete it. The parent stays -1, the object, until its index is read.
    nodes.Add({bone, -1});
    bone->SetName(cString(name.GetData(), nameLength));
    object.AddBone(bone);
    cMatrix4 local;
    int parentIndex = -1;
    bool hasMesh = false;
    if (!cursor.Read(local.m, sizeof(local.m)) || !cursor.ReadInt(&parentIndex) || !cursor.ReadFlag(&hasMesh))
        return false;
    bone->SetLocalMatrix(local);
    nodes[nodes.GetCount() - 1].parentIndex = parentIndex;
    return !hasMesh || ReadMesh(cursor, bone);
}

// Runs after all nodes are read, as an index may name a node later in the file than the skin that
// uses it.
bool ReadDeformers(cBinaryCursor& cursor, const cArray<cNodeRecord>& nodes)
{
    for (const cNodeRecord& node : nodes)
    {
        int count = 0;
        if (!cursor.ReadCount(&count, 4, 0x7FFFFFFF))
            return false;
        cSkin* skin = cAnimatedObject::GetSkin(node.bone);
        for (int i = 0; i < count; ++i)
        {
            int index = -1;
            if (!cursor.ReadInt(&index))
                return false;
            // The indices of a node without a mesh are still read, one by one, to keep the cursor
            // in step with the next node's list.
            if (skin == nullptr)
                continue;
            skin->SetSkinned();
            // An index outside the nodes adds a null entry instead of being skipped, because
            // influences name deformers by position: in the list 5, -1, 7, influence 2 must still
            // mean node 7.
            skin->AddDeformer(index >= 0 && index < nodes.GetCount() ? nodes[index].bone : nullptr);
        }
        if (skin == nullptr)
            continue;
        // Influences that name no deformer of the list count as none.
        for (int v = 0; v < skin->GetSkinVertexCount(); ++v)
        {
            for (cSkinInfluence& influence : skin->GetSkinVertex(v).influences)
            {
                // With three deformers, 0 to 2 and -1 stay as they are, while 3 or -5 becomes -1.
                if (influence.deformer < -1 || influence.deformer >= skin->GetDeformerCount())
                    influence.deformer = -1;
            }
        }
    }
    return true;
}

// Parents by index, once every node exists; a link to a node that is not in the file, or one that
// would close a cycle, leaves the node under the object.
void LinkParents(cAnimatedObject& object, const cArray<cNodeRecord>& nodes)
{
    for (const cNodeRecord& node : nodes)
    {
        const int p = node.parentIndex;
        if (p < 0 || p >= nodes.GetCount())
            continue;
        cBone* parentBone = nodes[p].bone;
        // Tests against the links made so far. If A names B and B names A, A goes under B first;
        // then B is found to be an ancestor of A, the link is refused, and B ends up under the
        // object.
        if (parentBone == node.bone || node.bone->IsAncestorOf(parentBone))
        {
            object.Log("Cannot attach '" + node.bone->GetName() + "' to '" + parentBone->GetName() + "'.", 3);
            continue;
        }
        parentBone->AttachChild(node.bone);
    }
    // Needs all links tried first: a bone still without a parent named none, named one out of
    // range or was refused.
    for (const cNodeRecord& node : nodes)
    {
        if (node.bone->GetParent() == nullptr)
            object.AttachChild(node.bone);
    }
}
} // namespace

bool cModelBinaryFile::Write(cAnimatedObject& object, const cString& name)
{
    if (g_fileSystem == nullptr)
        return false;
    // All names are checked before the file is opened and emptied, so a refusal leaves an older
    // file as it was.
    for (int i = 0; i < object.GetBoneCount(); ++i)
    {
        cSkin* skin = cAnimatedObject::GetSkin(object.GetBone(i));
        if (skin != nullptr && !TextureNamesFit(object, skin))
            return false;
    }
    cFS_File* file = g_fileSystem->Open("Models/" + name + ".z3d");
    // The writes make up the whole new file, whatever an older one held.
    file->Free();
    file->Seek(0);
    bool complete = file->WriteInt(object.GetBoneCount());
    for (int i = 0; i < object.GetBoneCount(); ++i)
    {
        cBone* bone = object.GetBone(i);
        const cString& boneName = bone->GetName();
        file->WriteInt(boneName.StrLen());
        file->Write(static_cast<const char*>(boneName), boneName.StrLen());
        file->Write(bone->GetLocalMatrix().m, sizeof(bone->GetLocalMatrix().m));
        // The cast gives null for a parent that is not a bone, such as the object itself; the file
        // has -1 for that.
        file->WriteInt(object.IndexOfBone(dynamic_cast<cBone*>(bone->GetParent())));
        cSkin* skin = cAnimatedObject::GetSkin(bone);
        file->WriteInt(skin != nullptr ? 1 : 0);
        if (skin != nullptr)
            WriteMesh(file, skin);
    }
    for (int i = 0; i < object.GetBoneCount(); ++i)
    {
        cSkin* skin = cAnimatedObject::GetSkin(object.GetBone(i));
        // A node without a skinned mesh still gets a count, 0, since the reader expects one list
        // per node.
        const int count = skin != nullptr && skin->IsSkinned() ? skin->GetDeformerCount() : 0;
        file->WriteInt(count);
        cArray<std::int32_t> indices;
        indices.SetSize(count);
        for (int d = 0; d < count; ++d)
            indices[d] = object.IndexOfBone(skin->GetDeformer(d));
        file->Write(indices.GetData(), count * 4);
    }
    complete = complete && file->IsWritable();
    // Size and path are taken while the file is open, for the comparison with the disk after it is
    // closed.
    const int size = file->GetSize();
    const cString diskPath = file->GetPath();
    // CloseFile stands on the left of the && so that the file is closed even when an earlier step
    // has failed.
    complete = g_fileSystem->CloseFile(file) && complete;
    // The file on the disk must hold every byte written.
    const platform::FileInfo info = platform::GetFileInfo(diskPath);
    return complete && info.Exists() && info.size == size;
}

bool cModelBinaryFile::Read(cAnimatedObject& object, cFS_File* file)
{
    cBinaryCursor cursor(file);
    // The object may already have bones. They are kept on failure, and file indices are looked up
    // in the node records, so they need no offset.
    const int firstBone = object.GetBoneCount();
    cArray<cNodeRecord> nodes;
    int nodeCount = 0;
    // A node takes at least 4 + 64 + 4 + 4 + 4 = 80 bytes, its deformer count included, so 800
    // remaining bytes allow no more than 10 nodes.
    bool whole = cursor.ReadCount(&nodeCount, MinimumNodeBytes, 0x7FFFFFFF);
    for (int i = 0; whole && i < nodeCount; ++i)
        whole = ReadNode(cursor, object, nodes);
    whole = whole && ReadDeformers(cursor, nodes);
    if (!whole)
    {
        // Nothing of a damaged file is kept: its bones are not in the tree yet.
        for (const cNodeRecord& node : nodes)
            delete node.bone;
        // Takes the deleted bones off the object's list, which must not keep pointers to them.
        object.TruncateBones(firstBone);
        return false;
    }
    LinkParents(object, nodes);
    return true;
}
