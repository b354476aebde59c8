/*
 * Exercises the worker thread that carries out objects' geometry tasks while the test thread
 * makes, draws and deletes those objects. A task first waits, then is finished by the worker, and
 * is handed over only when the object is next drawn, which also ends that task's lock on the
 * shared model. Other tests call the walk over the object list directly on the test thread, and
 * check the stop request and the log lines across starts and stops.
 */
#include "render/ViewWorker.h"

#include "common/ProgramLog.h"
#include "tests/render/QueuedTask.h"
#include "tests/render/RecordingDirectX.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <vector>

namespace
{

class ViewWorkerTest : public RecordingDirectX
{
protected:
    // A failed ASSERT leaves the test body early, so the worker is stopped here too, before the
    // fixture's device is destroyed.
    void TearDown() override { worker.Stop(); }

    xObject* Model() { return NewMesh(0x112, 32, 2, false); }

    // True only between the worker's end of the task and the draw that takes it over: the object
    // still counts as having a task, but there is none left to run.
    static bool Finished(const xObject* object) { return object->HasTask() && !object->GetTask(); }

    int Draw(xObject* object)
    {
        const std::size_t before = Device().draws.size();
        object->Render(-1, nullptr, nullptr, false, 0.0f);
        return static_cast<int>(Device().draws.size() - before);
    }

    ViewWorker worker;
};

} // namespace

TEST_F(ViewWorkerTest, TasksRunOnTheWorkerAndObjectsDrawOnceHandedOver)
{
    xObject* model = Model();
    // The counter is not the fixture's own, so the tests compare against its value at the start
    // rather than zero.
    const int pendingBefore = PendingGeometryTasks();
    std::vector<xObject*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(NewObjectWithTask(*directX, model, 4));
    EXPECT_EQ(PendingGeometryTasks(), pendingBefore + 3);
    EXPECT_EQ(Draw(objects[0]), 0) << "not drawn while its task waits";

    worker.Start(directX.get());
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            for (const xObject* object : objects)
                if (!Finished(object))
                    return false;
            return true;
        }));
    worker.Stop();
    EXPECT_TRUE(worker.TakeFinishedTasks()) << "the view is told to draw them";
    EXPECT_FALSE(worker.TakeFinishedTasks()) << "once";

    // Drawing does the hand-over: each object yields one draw, loses its task and has its buffer
    // unlocked. Made with 4, it holds 4 * 6 / 3 = 8 primitives.
    for (xObject* object : objects)
    {
        EXPECT_EQ(Draw(object), 1);
        EXPECT_FALSE(object->HasTask());
        EXPECT_FALSE(object->GetVertexBuffer()->IsLocked());
        EXPECT_EQ(object->GetPrimitiveType(), 4);
        EXPECT_EQ(object->GetPrimitiveCount(), 4 * 6 / 3);
    }
    // Three tasks shared this model, so it is unlocked only after all three objects have been
    // drawn.
    EXPECT_FALSE(model->GetVertexBuffer()->IsLocked()) << "each hand-over ends one lock of the model";
    EXPECT_EQ(PendingGeometryTasks(), pendingBefore);
    for (xObject* object : objects)
        delete object;
    delete model;
}

// Stop sets the request only when it ends a running worker, so it stays false before the first
// start and true after a second Stop. Start clears it, or the new worker would be told to stop at
// once.
TEST_F(ViewWorkerTest, StopLeavesTheStopRequestAsItIsWhenNoWorkerRuns)
{
    worker.Stop();
    EXPECT_FALSE(worker.IsStopRequested());
    worker.Start(directX.get());
    EXPECT_TRUE(worker.IsRunning());
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopRequested());
    worker.Stop();
    EXPECT_TRUE(worker.IsStopRequested());
    worker.Start(directX.get());
    EXPECT_FALSE(worker.IsStopRequested());
}

TEST_F(ViewWorkerTest, DeletingAnObjectEndsTheWalkAndTheNextStartsFromTheHead)
{
    xObject* first = directX->NewObject();
    xObject* second = directX->NewObject();
    xObject* doomed = directX->NewObject();
    const std::atomic<bool> stop{false};
    int visits = 0;
    // Cleared so that only the delete made during the walk can end it.
    directX->ClearObjectListChanged();
    EXPECT_FALSE(ViewWorker::Walk(*directX, stop,
                                  [&](xObject&)
                                  {
                                      if (++visits == 1)
                                          delete doomed;
                                  }));
    EXPECT_EQ(visits, 1);

    // With the mark cleared again, a full walk must visit as many objects as the list holds, which
    // shows that it does not resume where the last one broke off.
    directX->ClearObjectListChanged();
    visits = 0;
    EXPECT_TRUE(ViewWorker::Walk(*directX, stop, [&](xObject&) { ++visits; }));
    EXPECT_EQ(visits, directX->GetObjectCount());

    const std::atomic<bool> stopped{true};
    visits = 0;
    EXPECT_FALSE(ViewWorker::Walk(*directX, stopped, [&](xObject&) { ++visits; }));
    EXPECT_EQ(visits, 0);
    delete first;
    delete second;
}

// Objects are made, drawn and deleted on this thread while the worker walks
// them, with tasks waiting, running and finished.
TEST_F(ViewWorkerTest, ObjectsComeAndGoWhileTheWorkerRuns)
{
    xObject* model = Model();
    const int pendingBefore = PendingGeometryTasks();
    worker.Start(directX.get());
    std::vector<xObject*> objects;
    for (int round = 0; round < 300; ++round)
    {
        objects.push_back(NewObjectWithTask(*directX, model, 50));
        // Every third round deletes the middle object, so 300 are made, 100 go and 200 remain. The
        // list then holds at least three, so the front object is never the one removed.
        if (round % 3 == 2)
        {
            xObject* gone = objects[objects.size() / 2];
            objects.erase(objects.begin() + static_cast<long>(objects.size() / 2));
            delete gone;
        }
        Draw(objects.front());
        if (round % 50 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The wait has to draw as well as poll, since a finished task leaves its object only through a
    // draw.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            for (xObject* object : objects)
            {
                Draw(object);
                if (object->HasTask())
                    return false;
            }
            return true;
        }));
    for (xObject* object : objects)
        delete object;
    worker.Stop();
    // The count and the model's lock must come back even for objects deleted before their task was
    // handed over.
    EXPECT_EQ(PendingGeometryTasks(), pendingBefore);
    EXPECT_FALSE(model->GetVertexBuffer()->IsLocked());
    delete model;
}

TEST_F(ViewWorkerTest, StartAndStopTraceTheWorkerState)
{
    TemporaryFolder home;
    ScopedEnvironment programFolder("VIREON_HOME", home.Path().string());
    SetLoggingEnabled(true);
    worker.Start(directX.get());
    worker.Stop();
    worker.Stop();
    SetLoggingEnabled(false);
    const std::string logged = ReadWholeFile(ProgramLogPath());
    // Four lines for each call: the start, the stop that ends the worker, and the stop that finds
    // none running.
    const char* expected[] = {
        "0\tThread Running", "StartWorker\t\tFALSE",  "StartWorker\tEnd\tTRUE",   "1\tThread Running",
        "1\tThread Running", "StopWorker\t\t(TRUE)",  "StopWorker\tEnd\t(FALSE)", "0\tThread Running",
        "0\tThread Running", "StopWorker\t\t(FALSE)", "StopWorker\tEnd\t(FALSE)", "0\tThread Running",
    };
    std::size_t at = 0;
    for (const char* line : expected)
    {
        // Searching on from the end of the last match enforces the order and makes a repeated line
        // occur twice, while letting other log lines stand in between.
        at = logged.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no " << line << " in order in\n" << logged;
        at += std::string(line).size();
    }
}
