// Fields of a bug that only tests set directly, to put a bug into a state (flying, frozen, half-way
// along a link, charging) without playing up to it.
#pragma once

#include "game/bugs/Bug.h"

struct cBugSetters
{
    static void SetFlying(ceBug* bug, bool on) { bug->flying = on; }
    static void SetHealth(ceBug* bug, float value) { bug->health = value; }
    static void SetNextWaypoint(ceBug* bug, ceWayPoint* waypoint) { bug->nextWaypoint = waypoint; }
    static void SetWaypointPercent(ceBug* bug, float percent) { bug->SetWaypointPercent(percent); }
    static void SetFreezeTimer(ceBug* bug, float seconds) { bug->freezeTimer = seconds; }
    static void SetWait(ceBug* bug, float seconds) { bug->wait = seconds; }
    static void SetAlertTime(ceBug* bug, float seconds) { bug->alertTime = seconds; }
    static void SetCharging(ceBug* bug, bool on) { bug->charging = on; }
    static void RaiseHiveAlarm(ceBug* bug) { bug->RaiseHiveAlarm(); }
};
