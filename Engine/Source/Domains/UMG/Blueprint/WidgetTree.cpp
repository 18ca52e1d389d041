#include "Domains/UMG/Blueprint/WidgetTree.h"

#include "Domains/UMG/Components/PanelWidget.h"
#include "Objects/UObject/Casts.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/UObject/ObjectGlobals.h"

#include <algorithm>

IMPLEMENT_UCLASS(UWidgetTree, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UWidgetTree>& B) { B.Property("RootWidget", &UWidgetTree::RootWidget, CPF_None); })

namespace
{
    void AppendWithChildren(UWidget* Widget, TArray<UWidget*>& Out)
    {
        if (!Widget)
        {
            return;
        }
        Out.push_back(Widget);
        if (const auto* Panel = Cast<UPanelWidget>(Widget))
        {
            for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
            {
                AppendWithChildren(Panel->GetChildAt(Index), Out);
            }
        }
    }
}

UWidget* UWidgetTree::ConstructWidgetOfClass(UClass* WidgetClass, const FName& WidgetName)
{
    if (!WidgetClass || !WidgetClass->IsChildOf(UWidget::StaticClass()) ||
        (!WidgetName.IsNone() && StaticFindObjectFast(nullptr, this, WidgetName)))
    {
        return nullptr;
    }
    return NewObject<UWidget>(this, WidgetClass, WidgetName, RF_Transactional);
}

void UWidgetTree::GetAllWidgets(TArray<UWidget*>& Widgets) const
{
    AppendWithChildren(RootWidget, Widgets);
}

UWidget* UWidgetTree::FindWidget(const FName& Name) const
{
    TArray<UWidget*> Widgets;
    GetAllWidgets(Widgets);
    const auto Found = std::find_if(Widgets.begin(), Widgets.end(), [&Name](const UWidget* Widget) { return Widget->GetFName() == Name; });
    return Found == Widgets.end() ? nullptr : *Found;
}
