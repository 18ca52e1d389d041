#pragma once
// UWidgetTree: the widgets a Widget Blueprint designs, owned by the tree, under one root widget.
#include "Domains/UMG/Components/Widget.h"
#include "Objects/UObject/Class.h"

class UWidgetTree : public UObject
{
    DECLARE_UCLASS(UWidgetTree, UObject)
public:
    UWidget* RootWidget = nullptr;

    // A new widget of a native widget class, owned by the tree and in no panel yet. Null for a class
    // that is not a widget or cannot be made, and for a name another widget of the tree has: the
    // tree's widgets are found by name.
    template <class T>
    T* ConstructWidget(UClass* WidgetClass = T::StaticClass(), const FName& WidgetName = NAME_None)
    {
        return WidgetClass && WidgetClass->IsChildOf(T::StaticClass())
                   ? static_cast<T*>(ConstructWidgetOfClass(WidgetClass, WidgetName))
                   : nullptr;
    }
    // The root first, then each panel's children depth-first in slot order.
    void GetAllWidgets(TArray<UWidget*>& Widgets) const;
    // Compared without regard to case, like every name; null when none.
    UWidget* FindWidget(const FName& Name) const;

private:
    UWidget* ConstructWidgetOfClass(UClass* WidgetClass, const FName& WidgetName);
};
