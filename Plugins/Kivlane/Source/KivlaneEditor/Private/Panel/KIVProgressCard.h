#pragma once
// The lists of a run's progress card: the task list, the phases and the sub-agent reports.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;
class STextBlock;
class SVerticalBox;
struct FKIVRunView;
struct FKIVWorkflowItem;

namespace KIVEditor
{
    // At most this many sub-agents get a report row.
    inline constexpr int32 MaxSubAgentReports = 20;

    // Without an array under Key the list stays; else it becomes the array's objects with a text.
    void ReadWorkflowItems(const TSharedPtr<FJsonObject>& Event, std::string_view Key, TArray<FKIVWorkflowItem>& Items);
    void FillWorkflowList(const TArray<FKIVWorkflowItem>& Items, const TSharedPtr<SVerticalBox>& Box);
    void FillSubAgentReports(const TArray<TSharedPtr<FJsonObject>>& Reports, const TSharedPtr<SVerticalBox>& Box);
    // One line, ellipsis when it does not fit.
    TSharedRef<STextBlock> MakeCardText(const FString& Text, const char* Hex, bool bBold);
    // "Progress · 1/2 steps · 0:04", or "Progress · 0:04" without a task list; empty without a view.
    FString ProgressTitle(const FKIVRunView* View, double Now);
    // "13%": done over total, rounded half up; empty without a task list.
    FString ProgressPercentText(const FKIVRunView* View);
}
