// The bug kind card's stored values and its script.
#include "game/players/BugInfo.h"

namespace
{

// Values that the card's script stores and its readers read back; no field stands behind them yet,
// so they take negative numbers, which the property code stores without committing.
enum
{
    PropertyNameText = -11,
    PropertyStatText = -12,
    PropertyDescText = -13,
    PropertyButtonImage = -14,
    PropertyPrice = -15,
    PropertyReloadTime = -16,
    PropertyPriority = -17
};

} // namespace

ceBugInfo::ceBugInfo()
{
    type = "BUGINFO";
    RegisterStringProperty("NameText", PropertyNameText, "");
    RegisterStringProperty("StatText", PropertyStatText, "");
    RegisterStringProperty("DescText", PropertyDescText, "");
    RegisterStringProperty("ButtonImage", PropertyButtonImage, "GUI/main/maingui_circle");
    RegisterProperty("Price", PropertyPrice, 0.0f);
    RegisterProperty("ReloadTime", PropertyReloadTime, 10.0f);
    RegisterProperty("Priority", PropertyPriority, 0.0f);
}

void ceBugInfo::Load(const cString& kind)
{
    RunScript("Scripts/BugInfos/" + kind);
}
