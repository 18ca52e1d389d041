#pragma once
// The option rows of a panel menu as the user reads them: title, subtitle, check mark, enabled.
#include "Core/Text/Str.h"
#include "PanelTestFixture.h"
#include "UI/Widgets/SButton.h"

struct FKIVMenuRow
{
    FString Title;
    FString Subtitle;
    bool bSelected = false;
    bool bEnabled = true;
    TSharedPtr<SButton> Button;
};

inline TArray<FKIVMenuRow> MenuRows(const TSharedRef<SWidget>& Menu)
{
    static const FString CheckMark = "   \u2713";
    TArray<FKIVMenuRow> Rows;
    for (const TSharedRef<SWidget>& Widget : FKIVPanelTest::FindWidgets(Menu, "SButton"))
    {
        const TArray<FString> Texts = FKIVPanelTest::ShownTexts(Widget);
        if (Texts.size() != 2u)
        {
            continue;
        }
        FKIVMenuRow Row;
        Row.bSelected = Str::EndsWith(Texts[0], CheckMark);
        Row.Title = Row.bSelected ? Texts[0].substr(0, Texts[0].size() - CheckMark.size()) : Texts[0];
        Row.Subtitle = Texts[1];
        Row.bEnabled = Widget->IsEnabled();
        Row.Button = StaticCastSharedRef<SButton>(Widget);
        Rows.push_back(Row);
    }
    return Rows;
}

inline TArray<FString> RowTitles(const TArray<FKIVMenuRow>& Rows)
{
    TArray<FString> Titles;
    for (const FKIVMenuRow& Row : Rows)
    {
        Titles.push_back(Row.Title);
    }
    return Titles;
}

// The title of the one selected row; empty when none is, "(several)" when more are.
inline FString SelectedTitle(const TArray<FKIVMenuRow>& Rows)
{
    FString Found;
    for (const FKIVMenuRow& Row : Rows)
    {
        if (Row.bSelected)
        {
            if (!Found.empty())
            {
                return "(several)";
            }
            Found = Row.Title;
        }
    }
    return Found;
}
