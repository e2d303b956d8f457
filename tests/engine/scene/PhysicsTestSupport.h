// Shared set-up of the physics tests: a console whose lines the tests read, a stand-in for the
// interpreter's groups, and short ways to make primitives.
#pragma once

#include "engine/core/ModuleTestSupport.h"
#include "engine/scene/pLine.h"
#include "engine/scene/pPlane.h"
#include "engine/scene/pPoint.h"
#include "engine/scene/pSphere.h"

#include <gtest/gtest.h>

#include <string>

class PhysicsTest : public ::testing::Test
{
protected:
    // Messages logged since the test began (or since the last ClearLog) from that source.
    int CountLines(const std::string& text)
    {
        int count = 0;
        for (const cLoggedLine& line : console.Lines())
            count += line.text == text ? 1 : 0;
        return count;
    }
    int CountAllLines() { return static_cast<int>(console.Lines().size()); }
    void ClearLog() { console.Clear(); }

    cConsoleCapture console;
    cTestScriptHost host;
};

inline cpSphere* MakeSphere(const char* name, const cVector3& position, float radius, float mass)
{
    cpSphere* sphere = new cpSphere();
    sphere->SetName(name);
    sphere->SetRadius(radius);
    sphere->SetMass(mass);
    sphere->SetPosition(position);
    // The first update computes the bounds; with a step of 0 it moves nothing.
    sphere->Update(0.0f, 0.0f);
    return sphere;
}

inline cpLine* MakeLine(const char* name, const cVector3& start, const cVector3& end)
{
    cpLine* line = new cpLine();
    line->SetName(name);
    line->SetPosition(start);
    line->SetEnd(end);
    line->Update(0.0f, 0.0f);
    return line;
}

// A plane through origin whose normal is -(row 2) of its world matrix: (0, 0, -1) unrotated.
inline cpPlane* MakePlane(const char* name, const cVector3& origin)
{
    cpPlane* plane = new cpPlane();
    plane->SetName(name);
    plane->SetPosition(origin);
    plane->Update(0.0f, 0.0f);
    cMatrix4 identity;
    plane->UpdateTransform(identity, false);
    return plane;
}

inline void ExpectVector(const cVector3& actual, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}
