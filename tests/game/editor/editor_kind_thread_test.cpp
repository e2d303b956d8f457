// A bug whose kind loads on the job thread while the editor shows sub-objects: the job builds the
// bug's model, so the editor leaves the bug's parts alone until the kind is in, and then gives them
// handles without waiting for another change to the world.
#include "engine/core/JobHandler.h"
#include "game/bugs/Bug.h"
#include "game/editor/EditorTestWorld.h"
#include "support/BlockingWorker.h"

#include <algorithm>

namespace
{

class EditorKindThreadTest : public EditorTestWorld
{
protected:
    int CountPartHandles(const std::string& owner) const
    {
        const std::vector<std::string> names = HandleNames();
        const std::string prefix = "EO_" + owner + "|";
        return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
            return name.compare(0, prefix.size(), prefix) == 0;
        }));
    }
};

} // namespace

TEST_F(EditorKindThreadTest, ABugsPartsGetHandlesOnceItsKindHasLoaded)
{
    LoadSampleWorld();
    Run("EditMode 1");
    Run("sp View_SubObjects 1");
    cJobHandler* jobs = headless.Game().GetJobHandler();
    ASSERT_TRUE(jobs->HasThread());

    cBlockingWorker holder;
    jobs->AddJob(&holder, 0, "hold");
    auto* bug = dynamic_cast<ceBug*>(world->SpawnEntity("Probe", "BUG"));
    ASSERT_NE(nullptr, bug);
    bug->SetBugClass("ant", true);
    editor->UpdateView(0.02f);
    editor->UpdateView(0.02f);
    EXPECT_NE(nullptr, Handle("EO_Probe"));
    EXPECT_EQ(0, CountPartHandles("Probe")) << "its model is not built yet";

    // The model is built on the job thread while the view updates walk the world's sub-objects.
    holder.released = true;
    for (int i = 0; i < 5000 && !bug->IsClassReady(); ++i)
        editor->UpdateView(0.02f);
    ASSERT_TRUE(headless.FinishJobs());
    editor->UpdateView(0.02f);
    EXPECT_GT(CountPartHandles("Probe"), 0);
}
