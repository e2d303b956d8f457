// The editor module's script lines on the sample world "Worlds/editortest": every input line runs on
// the editor as the external editor's lines do, except that a line beginning with '!' runs on the
// world (spawns and deletions behind the editor's back) and a line "~" is a frame of the editor's
// view. Each input starts from the sample world loaded afresh, in play mode.
#include "FuzzEngine.h"

#include "game/editor/Editor.h"
#include "game/world/GameWorld.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

struct cEditorFuzz
{
    cGameWorld* world = nullptr;
    cEditor* editor = nullptr;
};

cEditorFuzz& Setup()
{
    static cEditorFuzz* fuzz = nullptr;
    if (fuzz != nullptr)
        return *fuzz;
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.Renderer();
    std::ifstream sample(ZARN_SAMPLE_WORLD, std::ios::binary);
    std::stringstream bytes;
    bytes << sample.rdbuf();
    const std::string text = bytes.str();
    if (text.empty())
        std::abort();
    engine.WriteDataFile("Worlds/editortest.zsc", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());

    fuzz = new cEditorFuzz();
    fuzz->world = new cGameWorld();
    engine.Root()->AttachChild(fuzz->world);
    fuzz->world->CreatePrototypes();
    fuzz->editor = new cEditor();
    engine.Root()->AttachChild(fuzz->editor);
    fuzz->editor->SetWorld(fuzz->world);
    return *fuzz;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cEditorFuzz& fuzz = Setup();
    cFuzzEngine& engine = cFuzzEngine::Get();
    // A fresh world, as a load makes it: the editor clears first.
    cModule::Execute(fuzz.editor, "EditMode 0");
    cModule::Execute(fuzz.editor, "sp View_SubObjects 0");
    fuzz.editor->Clear();
    fuzz.world->Clear();
    fuzz.world->SetName("GameWorld");
    engine.Interpreter()->RunFile("Worlds/editortest", fuzz.world);

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    int lines = 0;
    while (at <= input.size() && lines++ < 64)
    {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(at, end - at);
        at = end + 1;
        if (line == "~")
            fuzz.editor->UpdateView(0.02f);
        else if (!line.empty() && line[0] == '!')
            cModule::Execute(fuzz.world, line.substr(1).c_str());
        else
            cModule::Execute(fuzz.editor, line.c_str());
    }
    fuzz.editor->UpdateView(0.02f);
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
