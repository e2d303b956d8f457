// Runs every Qt Test class of the editor's unit tests in one program; the exit status counts the
// classes that failed.
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

std::vector<std::unique_ptr<QObject>> MakeBlockReadingTests();
std::vector<std::unique_ptr<QObject>> MakeEditorCommandsTests();
std::vector<std::unique_ptr<QObject>> MakeGameLinkTests();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int failed = 0;
    for (auto make : {MakeBlockReadingTests, MakeEditorCommandsTests, MakeGameLinkTests})
    {
        for (const std::unique_ptr<QObject>& test : make())
            failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
