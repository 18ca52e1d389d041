// Comparing two snapshots of one Blueprint into short change lines and per-graph node counts.
#include "Context/KIVAssetSnapshot.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Objects/Packages/PackageName.h"
#include "Runner/KIVRunnerTexts.h"

namespace
{
    constexpr int32 MaxLinesPerKind = 12;
    constexpr int32 MaxDefaultLines = 15;

    namespace Label
    {
        constexpr FKIVUiText Variable = {"variable", "variabile"};
        constexpr FKIVUiText Component = {"component", "componente"};
        constexpr FKIVUiText Graph = {"graph", "grafo"};
        constexpr FKIVUiText Nodes = {"nodes", "nodi"};
        constexpr FKIVUiText Changed = {"changed", "modificati"};
    }
    constexpr std::string_view WidgetLabel = "widget";
    constexpr std::string_view DefaultLabel = "default";

    FJsonArray Strings(const TArray<FString>& Texts)
    {
        FJsonArray Values;
        for (const FString& Text : Texts)
        {
            Values.push_back(MakeShared<FJsonValueString>(Text));
        }
        return Values;
    }

    // Widget name -> its changed property parts (Text, Slot.Padding ...), for widgets in both snapshots.
    void DiffWidgetProperties(const FKIVAssetSnapshot& Old, const FKIVAssetSnapshot& New, TArray<FString>& Lines)
    {
        TKIVOrderedNameMap<TArray<FString>> Parts;
        auto Note = [&Parts](const FString& Key, const TKIVOrderedNameMap<FString>& Widgets) {
            FString Widget;
            FString Part;
            if (!Str::Split(Key, ".", &Widget, &Part) || !Widgets.Contains(Widget))
            {
                return;
            }
            if (!Parts.Contains(Widget))
            {
                Parts.Add(Widget, {});
            }
            TArray<FString>& List = *Parts.FindMutable(Widget);
            if (std::none_of(List.begin(), List.end(), [&](const FString& P) { return Str::EqualsIgnoreCase(P, Part); }))
            {
                List.push_back(Part);
            }
        };
        for (const auto& [Key, Value] : New.WidgetProperties.Entries())
        {
            const FString* Before = Old.WidgetProperties.Find(Key);
            if (!Before || *Before != Value)
            {
                Note(Key, Old.Widgets);
            }
        }
        for (const auto& [Key, Value] : Old.WidgetProperties.Entries())
        {
            if (!New.WidgetProperties.Contains(Key))
            {
                Note(Key, New.Widgets);
            }
        }
        for (int32 Index = 0; Index < std::min(Parts.Num(), MaxLinesPerKind); ++Index)
        {
            const auto& Entry = Parts.Entries()[Index];
            Lines.push_back(Str::Printf("~ widget %s: %s", Entry.Key.c_str(), KIVEditor::JoinShortList(Entry.Value).c_str()));
        }
    }

    void DiffDefaults(const FKIVAssetSnapshot& Old, const FKIVAssetSnapshot& New, TArray<FString>& Lines)
    {
        TKIVOrderedNameMap<FString> OldDefaults = Old.Defaults;
        TKIVOrderedNameMap<FString> NewDefaults = New.Defaults;
        // A new variable's value is its own "+" line already.
        for (const auto& [Name, Type] : New.Variables.Entries())
        {
            if (!Old.Variables.Contains(Name))
            {
                OldDefaults.Remove(Name);
                NewDefaults.Remove(Name);
            }
        }
        KIVEditor::DiffNamedValues(OldDefaults, NewDefaults, FString(DefaultLabel), Lines, MaxDefaultLines);
    }

    void DiffGraphs(const FKIVAssetSnapshot& Old, const FKIVAssetSnapshot& New, TArray<FString>& Lines, FJsonArray& Graphs)
    {
        for (const auto& [Name, Graph] : New.Graphs.Entries())
        {
            const FKIVGraphSnapshot* Before = Old.Graphs.Find(Name);
            TArray<FString> Added;
            TArray<FString> Changed;
            TArray<FString> Removed;
            FJsonArray Focus;
            for (const FGuid& Guid : Graph.Order)
            {
                const FKIVNodeSnapshot& Node = Graph.Nodes.at(Guid);
                const auto OldNode = Before ? Before->Nodes.find(Guid) : std::map<FGuid, FKIVNodeSnapshot>::const_iterator();
                if (Before && OldNode != Before->Nodes.end())
                {
                    if (OldNode->second.Signature == Node.Signature)
                    {
                        continue;
                    }
                    Changed.push_back(Node.Title);
                }
                else
                {
                    Added.push_back(Node.Title);
                }
                Focus.push_back(MakeShared<FJsonValueString>(Guid.ToString(EGuidFormats::Digits)));
            }
            if (Before)
            {
                for (const FGuid& Guid : Before->Order)
                {
                    if (!Graph.Nodes.contains(Guid))
                    {
                        Removed.push_back(Before->Nodes.at(Guid).Title);
                    }
                }
            }
            else if (!Old.bNew)
            {
                Lines.push_back(Str::Printf("+ %s %s", Label::Graph.Get().c_str(), Name.c_str()));
            }
            if (Added.empty() && Changed.empty() && Removed.empty())
            {
                continue;
            }
            TArray<FString> Parts;
            if (!Added.empty())
            {
                Parts.push_back(Str::Printf("+%d %s (%s)", static_cast<int32>(Added.size()), Label::Nodes.Get().c_str(),
                                            KIVEditor::JoinShortList(Added).c_str()));
            }
            if (!Changed.empty())
            {
                Parts.push_back(Str::Printf("%d %s (%s)", static_cast<int32>(Changed.size()), Label::Changed.Get().c_str(),
                                            KIVEditor::JoinShortList(Changed).c_str()));
            }
            if (!Removed.empty())
            {
                Parts.push_back(Str::Printf("-%d (%s)", static_cast<int32>(Removed.size()),
                                            KIVEditor::JoinShortList(Removed).c_str()));
            }
            Lines.push_back(Str::Printf("~ %s: %s", Name.c_str(), Str::Join(Parts, ", ").c_str()));
            TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
            Object->SetStringField("name", Name);
            Object->SetNumberField("added", static_cast<double>(Added.size()));
            Object->SetNumberField("modified", static_cast<double>(Changed.size()));
            Object->SetNumberField("removed", static_cast<double>(Removed.size()));
            Object->SetArrayField("focus", std::move(Focus));
            Graphs.push_back(MakeShared<FJsonValueObject>(Object));
        }
        for (const auto& [Name, Graph] : Old.Graphs.Entries())
        {
            if (!New.Graphs.Contains(Name))
            {
                Lines.push_back(Str::Printf("- %s %s", Label::Graph.Get().c_str(), Name.c_str()));
            }
        }
    }
}

namespace KIVEditor
{
    void DiffNamedValues(const TKIVOrderedNameMap<FString>& Old, const TKIVOrderedNameMap<FString>& New,
                         const FString& Label, TArray<FString>& Lines, int32 Limit)
    {
        int32 Count = 0;
        for (const auto& [Name, Value] : New.Entries())
        {
            if (Count >= Limit)
            {
                break;
            }
            const FString* Before = Old.Find(Name);
            if (!Before)
            {
                Lines.push_back(Str::Printf("+ %s %s (%s)", Label.c_str(), Name.c_str(), ShortValueText(Value).c_str()));
                ++Count;
            }
            else if (*Before != Value)
            {
                Lines.push_back(Str::Printf("~ %s %s: %s \xE2\x86\x92 %s", Label.c_str(), Name.c_str(),
                                            ShortValueText(*Before).c_str(), ShortValueText(Value).c_str()));
                ++Count;
            }
        }
        for (const auto& [Name, Value] : Old.Entries())
        {
            if (Count >= Limit)
            {
                break;
            }
            if (!New.Contains(Name))
            {
                Lines.push_back(Str::Printf("- %s %s", Label.c_str(), Name.c_str()));
                ++Count;
            }
        }
    }

    TSharedPtr<FJsonObject> DiffAssetSnapshots(const FKIVAssetSnapshot& Old, const FKIVAssetSnapshot& New)
    {
        TArray<FString> Lines;
        DiffNamedValues(Old.Variables, New.Variables, Label::Variable.Get(), Lines, MaxLinesPerKind);
        DiffNamedValues(Old.Components, New.Components, Label::Component.Get(), Lines, MaxLinesPerKind);
        DiffNamedValues(Old.Widgets, New.Widgets, FString(WidgetLabel), Lines, MaxLinesPerKind);
        DiffWidgetProperties(Old, New, Lines);
        if (!Old.bNew)
        {
            DiffDefaults(Old, New, Lines);
        }
        FJsonArray Graphs;
        DiffGraphs(Old, New, Lines, Graphs);
        if (Lines.empty() && !Old.bNew)
        {
            return nullptr;
        }
        TSharedPtr<FJsonObject> Result = MakeShared<FJsonObject>();
        Result->SetStringField("asset", New.Package);
        Result->SetStringField("name", FPackageName::GetShortName(New.Package));
        Result->SetStringField("class", New.ClassName);
        Result->SetBoolField("new", Old.bNew);
        Result->SetArrayField("lines", Strings(Lines));
        Result->SetArrayField("graphs", std::move(Graphs));
        return Result;
    }
}
