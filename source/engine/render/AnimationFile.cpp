// Reading and writing animation files (see AnimationFile.h).
#include "engine/render/AnimationFile.h"

#include "base/Array.h"
#include "engine/core/Command.h"
#include "engine/core/FileSystem.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/BinaryCursor.h"
#include "engine/render/BoneTrack.h"
#include "platform/files/FileIo.h"

namespace
{
const float DegreesToRadians = 2.0f * 3.14159265358979f / 360.0f;

// The node a node line names: the object itself, else the first match below each of its children in
// turn (any node tag but "*MESH"), or the object's own first match ("*MESH").
cBone* FindNode(cAnimatedObject& object, const cString& tag, const cString& name)
{
    if (tag == "*MESH")
        return dynamic_cast<cBone*>(object.FindDescendant(name));
    if (object.GetName() == name)
        return &object;
    const cSearchList& children = object.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cModule* found = static_cast<cModule*>(children.GetAt(i))->FindDescendant(name);
        if (cBone* bone = dynamic_cast<cBone*>(found))
            return bone;
    }
    return nullptr;
}

// What a text read could not take in, for its report.
class cAnimationTextReport
{
public:
    explicit cAnimationTextReport(const cString& animationName) : name(animationName) {}

    // A node line: the key lines after it belong to a new node.
    void NodeLine() { nodeListed = false; }
    void KeyLine() { ++keyLines; }
    void IgnoredLine(int lineNumber)
    {
        if (ignoredLines++ == 0)
            firstIgnoredLine = lineNumber;
    }
    // A key line under a node that is not a bone of the model: its keys cannot reach the binary file.
    // The node is listed once per node line, the first few of them by name.
    void MissingNode(const cString& node)
    {
        ++unplacedKeyLines;
        if (nodeListed)
            return;
        nodeListed = true;
        if (missingNodes++ < MaxListedNodes)
            nodeList += cString(missingNodes > 1 ? ", '" : "'") + node + "'";
    }
    // A bone of the model that no key line of the file reached: a file cut short before its node
    // lines (or one made for another model) would leave it standing still for good once converted.
    void KeylessBone(const cString& bone)
    {
        if (keylessBones++ < MaxListedNodes)
            keylessList += cString(keylessBones > 1 ? ", '" : "'") + bone + "'";
    }
    bool Complete() const
    {
        return keyLines > 0 && ignoredLines == 0 && unplacedKeyLines == 0 && keylessBones == 0;
    }

    void Log(cAnimatedObject& object) const
    {
        if (missingNodes > 0)
        {
            cString list = nodeList;
            if (missingNodes > MaxListedNodes)
                list += " and " + cString(missingNodes - MaxListedNodes, 0) + " more";
            object.Log("Cannot convert animation '" + name + "'. The model has no node " + list +
                           ". The text file is kept.",
                       2);
        }
        if (keylessBones > 0 && keyLines > 0)
        {
            cString list = keylessList;
            if (keylessBones > MaxListedNodes)
                list += " and " + cString(keylessBones - MaxListedNodes, 0) + " more";
            object.Log("Cannot convert animation '" + name + "'. It has no key for the " +
                           (keylessBones > 1 ? "bones " : "bone ") + list + " of the model. The text file is kept.",
                       2);
        }
        if (ignoredLines > 0)
            object.Log("Cannot read animation '" + name + "' in full. " + cString(ignoredLines, 0) +
                           " lines were ignored, the first at line " + cString(firstIgnoredLine, 0) + ".",
                       3);
        if (keyLines == 0)
            object.Log("Cannot read animation '" + name + "'. The file holds no key.", 3);
        if (ignoredLines > 0 || keyLines == 0)
            object.Log("Cannot convert animation '" + name + "'. The text file is kept.", 3);
    }

private:
    static constexpr int MaxListedNodes = 8;
    cString name;
    int keyLines = 0;
    int ignoredLines = 0;
    int firstIgnoredLine = 0;
    int unplacedKeyLines = 0;
    int missingNodes = 0;
    bool nodeListed = false;
    cString nodeList;
    int keylessBones = 0;
    cString keylessList;
};
} // namespace

bool cAnimationFile::ReadText(cAnimatedObject& object, cFS_File* file, int index, bool loop, const cString& name)
{
    cAnimationTextReport report(name);
    cCommand line;
    cBone* node = nullptr;
    cString nodeName;
    bool nodeLineSeen = false;
    // The tracks this file has reached so far, which it fills from empty.
    cArray<cBone*> cleared;
    int lineNumber = 0;
    file->Seek(0);
    while (!file->Eof())
    {
        const cString text = file->ReadLine();
        ++lineNumber;
        if (static_cast<const char*>(text)[0] != '*')
            continue;
        line.Set(false, "", 0, text);
        const cString& tag = line.GetName();
        if (tag == "*BONE" || tag == "*MODEL" || tag == "*ROOT" || tag == "*MESH")
        {
            nodeLineSeen = true;
            report.NodeLine();
            nodeName = line.GetArgCount() >= 1 ? line.GetArg(0)->GetText() : cString();
            node = line.GetArgCount() >= 1 ? FindNode(object, tag, nodeName) : nullptr;
            continue;
        }
        const bool position = tag == "*LOCALPOS";
        if (!position && tag != "*LOCALROT")
            continue;
        report.KeyLine();
        if (line.GetArgCount() < 4 || !nodeLineSeen)
        {
            report.IgnoredLine(lineNumber);
            continue;
        }
        // Only the bones of the list are written to the binary file.
        if (node == nullptr || object.IndexOfBone(node) < 0)
            report.MissingNode(nodeName);
        if (node == nullptr)
            continue;
        cBoneTrack* track = node->GetTrack(index);
        if (cleared.FindLast(node) < 0)
        {
            track->ClearKeys();
            cleared.Add(node);
        }
        const float time = line.GetArg(0)->GetFloat() / FramesPerSecond;
        const float x = line.GetArg(1)->GetFloat();
        const float y = line.GetArg(2)->GetFloat();
        const float z = line.GetArg(3)->GetFloat();
        if (position)
        {
            const float value[3] = {-x, y, z};
            track->SetPositionKey(time, value);
        }
        else
        {
            const float value[3] = {x * DegreesToRadians, -y * DegreesToRadians, -z * DegreesToRadians};
            track->SetRotationKey(time, value);
        }
        track->SetLooping(loop);
    }
    for (int i = 0; i < object.GetBoneCount(); ++i)
    {
        if (cleared.FindLast(object.GetBone(i)) < 0)
            report.KeylessBone(object.GetBone(i)->GetName());
    }
    cleared.Clear();
    report.Log(object);
    return report.Complete();
}

bool cAnimationFile::WriteBinary(cAnimatedObject& object, int index, const cString& name)
{
    if (g_fileSystem == nullptr)
        return false;
    cFS_File* file = g_fileSystem->Open("Models/" + name + ".zan");
    file->Free();
    file->Seek(0);
    file->WriteInt(object.GetBoneCount());
    for (int i = 0; i < object.GetBoneCount(); ++i)
    {
        const cBoneTrack* track = object.GetBone(i)->GetTrack(index);
        file->WriteInt(track->GetKeyCount());
        if (track->GetKeyCount() > 0)
            file->Write(&track->GetKey(0), track->GetKeyCount() * static_cast<int>(sizeof(cBoneKey)));
    }
    bool complete = file->IsWritable();
    const int size = file->GetSize();
    const cString diskPath = file->GetPath();
    complete = g_fileSystem->CloseFile(file) && complete;
    const platform::FileInfo info = platform::GetFileInfo(diskPath);
    return complete && info.Exists() && info.size == size;
}

bool cAnimationFile::ReadBinary(cAnimatedObject& object, cFS_File* file, int index, bool loop)
{
    // First the whole layout is checked, so that a damaged file changes no track.
    cBinaryCursor check(file);
    int nodeCount = 0;
    bool whole = check.ReadCount(&nodeCount, 4, 0x7FFFFFFF);
    const int filled = whole && nodeCount < object.GetBoneCount() ? nodeCount : object.GetBoneCount();
    for (int i = 0; whole && i < filled; ++i)
    {
        int keyCount = 0;
        whole = check.ReadCount(&keyCount, static_cast<int>(sizeof(cBoneKey)), 0x7FFFFFFF) &&
                check.Skip(keyCount * static_cast<int>(sizeof(cBoneKey)));
    }
    if (!whole)
        return false;

    cBinaryCursor cursor(file);
    cursor.ReadInt(&nodeCount);
    for (int i = 0; i < filled; ++i)
    {
        int keyCount = 0;
        cursor.ReadInt(&keyCount);
        cBoneTrack* track = object.GetBone(i)->GetTrack(index);
        track->ClearKeys();
        for (int k = 0; k < keyCount; ++k)
        {
            cBoneKey key;
            cursor.Read(&key, sizeof(key));
            track->AppendKey(key);
        }
        track->SetLooping(loop);
    }
    return true;
}
