// Running a world-like script file through the interpreter: blocks of "> name", ten "sp" lines that
// set vectors, numbers and texts of an entity, and "<", each line executed as a world load runs it
// (module path, tokenising, command look-up, defaults, constants, property set and commit). The
// baseline in the same run opens the same file through the file system and only splits it into
// lines. Items are lines.
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int EntityCount = 1000;
constexpr int LinesPerBlock = 12;

// An entity with the kinds of properties a saved world sets: vectors, numbers and texts, each
// applied to a field of its own.
class cBenchEntity : public cModule
{
public:
    static constexpr int NumberCount = 7;

    explicit cBenchEntity(const char* entityName)
    {
        SetName(entityName);
        type = "BENCHENTITY";
        const char* numbers[NumberCount] = {"Position", "Direction", "Mass", "Health", "Speed", "Side", "Scale"};
        for (int i = 0; i < NumberCount; ++i)
            RegisterProperty(numbers[i], 1 + i, 0.0f);
        RegisterStringProperty("Model", 20, "", 100);
        RegisterStringProperty("Material", 21, "", 0);
        RegisterStringProperty("Owner", 22, "", 0);
    }

    void UpdateProperty(cProperty* property) override
    {
        const int id = property->GetId();
        if (id >= 1 && id <= NumberCount)
            property->SetVector(values[id - 1][0], values[id - 1][1], values[id - 1][2]);
        else if (id >= 20 && id <= 22)
            property->SetText(texts[id - 20]);
        else
            cModule::UpdateProperty(property);
    }

    void CommitProperty(cProperty* property) override
    {
        const int id = property->GetId();
        if (id >= 1 && id <= NumberCount)
        {
            for (int i = 0; i < 3; ++i)
                values[id - 1][i] = property->GetValue(i);
        }
        else if (id >= 20 && id <= 22)
            texts[id - 20] = property->GetText();
        else
            cModule::CommitProperty(property);
    }

private:
    float values[NumberCount][3] = {};
    cString texts[3];
};

std::string EntityName(int i)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Ant%04d", i);
    return name;
}

// The world: a data folder in a temporary working folder with "world.zsc", a file system, the
// interpreter and a root holding the entities the file names.
class cBenchWorld
{
public:
    cBenchWorld()
    {
        previousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-script-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        std::filesystem::create_directories(folder + "/Data");
        std::filesystem::current_path(folder);
        WriteWorldFile();

        fileSystem = new cFileSystem();
        interpreter = new cInterpreter();
        interpreter->SetRootModule(&root);
        for (int i = 0; i < EntityCount; ++i)
        {
            entities.push_back(new cBenchEntity(EntityName(i).c_str()));
            root.AttachChild(entities.back());
        }
    }

    ~cBenchWorld()
    {
        for (cBenchEntity* entity : entities)
        {
            root.RemoveChild(entity);
            delete entity;
        }
        delete interpreter;
        delete fileSystem;
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    cModule root;

private:
    void WriteWorldFile()
    {
        std::ofstream out(folder + "/Data/world.zsc", std::ios::binary);
        for (int i = 0; i < EntityCount; ++i)
        {
            out << "> \"" << EntityName(i) << "\"\r\n"
                << "\tsp \"Position\" " << i << ".2500000000 0.0000000000 -17.5000000000\r\n"
                << "\tsp \"Direction\" 0.0000000000 1.0000000000 0.0000000000\r\n"
                << "\tsp \"Model\" \"Bugs/ant\"\r\n"
                << "\tsp \"Mass\" 2.5000000000\r\n"
                << "\tsp \"Health\" 100.0000000000\r\n"
                << "\tsp \"Speed\" 12.7500000000\r\n"
                << "\tsp \"Side\" 1.0000000000\r\n"
                << "\tsp \"Scale\" 0.8000000119\r\n"
                << "\tsp \"Material\" \"Bugs/ant_skin\"\r\n"
                << "\tsp \"Owner\" \"Player1\"\r\n"
                << "\t<\r\n";
        }
    }

    std::string previousFolder;
    std::string folder;
    cFileSystem* fileSystem = nullptr;
    cInterpreter* interpreter = nullptr;
    std::vector<cBenchEntity*> entities;
};

void RunWorldFile(benchmark::State& state)
{
    cBenchWorld world;
    for (auto _ : state)
        cInterpreter::GetInterpreter()->RunFile("world", &world.root);
    state.SetItemsProcessed(state.iterations() * EntityCount * LinesPerBlock);
}

void SplitWorldFileIntoLines(benchmark::State& state)
{
    cBenchWorld world;
    for (auto _ : state)
    {
        cFS_File* file = cFileSystem::GetFileSystem()->Open("world.zsc");
        int lines = 0;
        while (!file->Eof())
        {
            benchmark::DoNotOptimize(file->ReadLine().StrLen());
            ++lines;
        }
        cFileSystem::GetFileSystem()->CloseFile(file);
        if (lines != EntityCount * LinesPerBlock)
            state.SkipWithError("the world file has another number of lines");
    }
    state.SetItemsProcessed(state.iterations() * EntityCount * LinesPerBlock);
}

BENCHMARK(RunWorldFile)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitWorldFileIntoLines)->Unit(benchmark::kMillisecond);

} // namespace
