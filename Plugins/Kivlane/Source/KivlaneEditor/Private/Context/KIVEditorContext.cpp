/*
 * Reads the editor's current level, its open asset editors and its selected actors into an
 * FKIVEditorContext, keeping only assets and levels whose packages lie under /Game/. From that
 * record it builds three texts: a block appended to the request for the AI, a one-line card, and a
 * multi-line details text, with UiText given an English and an Italian form of each label. Each
 * list item has the form "name (class)", and ContextItemShortName strips the class and the path
 * from an item for the short labels. GitBranchName reads .git/HEAD in a folder or its nearest
 * ancestors to supply the card's branch.
 */
#include "Context/KIVEditorContext.h"

#include "Bridge/KIVSettings.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Selection/Selection.h"
#include "Editor/Subsystems/AssetEditorSubsystem.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    // The trailing slash keeps a package such as "/GameData/Map" from counting as under /Game.
    constexpr std::string_view GameRoot = "/Game/";
    // The header lists the English and Italian words the model should resolve with the lines that
    // follow it.
    constexpr std::string_view BlockHeader =
        "Editor context when the request was sent (resolve \"this\", \"questo\", \"selected\", \"selezionato\", "
        "\"open\" with it, and inspect these assets before answering or changing anything about them):";
    constexpr std::string_view CardSeparator = "  \xC2\xB7  ";
    // A HEAD on a checked-out branch reads "ref: refs/heads/<branch>".
    constexpr std::string_view HeadRefPrefix = "ref: refs/heads/";
    // A detached HEAD holds a full commit hash, which is cut to this many characters.
    constexpr int32 ShortCommitChars = 7;
    // The project folder and its three nearest ancestors.
    constexpr int32 BranchFoldersTried = 4;

    bool IsUnderGame(const FString& PackageName)
    {
        return Str::StartsWith(PackageName, GameRoot);
    }

    // Gives items such as "/Game/Boss/BP_Boss (Blueprint)", or a label in place of the package for
    // actors.
    FString ItemText(const FString& Name, const UObject& Object)
    {
        return Str::Printf("%s (%s)", Name.c_str(), Object.GetClass()->GetName().c_str());
    }

    FString LevelOf(UEditorEngine& Editor)
    {
        const UWorld* World = Editor.GetEditorWorldContext().World();
        // A missing world or outer package yields empty text, which fails IsUnderGame and so
        // leaves the level empty.
        const FString Package = World && World->GetOutermost() ? World->GetOutermost()->GetName() : FString();
        return IsUnderGame(Package) ? Package : FString();
    }

    TArray<FString> OpenAssetsOf(UEditorEngine& Editor)
    {
        TArray<std::pair<double, FString>> Timed;
        if (UAssetEditorSubsystem* Subsystem = Editor.GetEditorSubsystem<UAssetEditorSubsystem>())
        {
            for (UObject* Asset : Subsystem->GetAllEditedAssets())
            {
                const FString Package = Asset && Asset->GetOutermost() ? Asset->GetOutermost()->GetName() : FString();
                if (!IsUnderGame(Package))
                {
                    continue;
                }
                const IAssetEditorInstance* Instance = Subsystem->FindEditorForAsset(Asset, false);
                // An asset whose editor is not found gets time 0, so it sorts after every asset
                // with a later activation time.
                Timed.emplace_back(Instance ? Instance->GetLastActivationTime() : 0.0, ItemText(Package, *Asset));
            }
        }
        // The sort comes before the cut to MaxItems, so the ten most recently focused editors are
        // kept, not the first ten listed; stable_sort keeps listing order among equal times.
        std::stable_sort(Timed.begin(), Timed.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
        TArray<FString> Items;
        for (size_t Index = 0; Index < Timed.size() && Index < FKIVEditorContext::MaxItems; ++Index)
        {
            Items.push_back(Timed[Index].second);
        }
        return Items;
    }

    TArray<FString> SelectedActorsOf(UEditorEngine& Editor)
    {
        TArray<FString> Items;
        const USelection* Selection = Editor.GetSelectedActors();
        for (UObject* Object : Selection ? Selection->GetSelectedObjects() : TArray<UObject*>())
        {
            // The limit is tested before the type, so only actors count towards the ten.
            if (Items.size() >= FKIVEditorContext::MaxItems)
            {
                break;
            }
            if (Object && Object->IsA<AActor>())
            {
                // Uses the actor's label rather than its object name, so items read like "Cube
                // (StaticMeshActor)".
                Items.push_back(ItemText(static_cast<AActor*>(Object)->GetActorLabel(), *Object));
            }
        }
        return Items;
    }

    void AppendListLine(FString& Out, std::string_view Lead, const TArray<FString>& Items)
    {
        // An empty list adds nothing, so the block never holds a line with an empty list.
        if (!Items.empty())
        {
            Out += "\n";
            Out += Lead;
            Out += Str::Join(Items, ", ");
        }
    }

    void AppendDetailLines(FString& Out, const FString& Lead, const TArray<FString>& Items)
    {
        for (const FString& Item : Items)
        {
            // One line per item, with the lead repeated on each line.
            Out += "\n" + Lead + Item;
        }
    }

    // The first line of the file, read whole; nothing when it cannot be read.
    bool ReadHead(const FString& Folder, FString& OutText)
    {
        // FPaths::Combine appends .git/HEAD to the folder; when .git is a file or missing the read
        // fails and the caller moves on to the parent folder.
        return FFileHelper::LoadFileToString(OutText, FPaths::Combine(Folder, ".git/HEAD"));
    }
}

namespace KIVEditor
{
    FKIVEditorContext CaptureEditorContext()
    {
        FKIVEditorContext Context;
        // Without an editor all fields stay empty, and FormatEditorContextBlock then returns empty
        // text.
        if (!GEditor)
        {
            return Context;
        }
        Context.Level = LevelOf(*GEditor);
        // SelectedAssets stays empty: this editor has no Content Browser to hold an asset selection.
        Context.OpenAssets = OpenAssetsOf(*GEditor);
        Context.SelectedActors = SelectedActorsOf(*GEditor);
        return Context;
    }

    FString FormatEditorContextBlock(const FKIVEditorContext& Context)
    {
        // An empty context adds no block, so the request text stays exactly as typed.
        if (Context.Level.empty() && Context.SelectedAssets.empty() && Context.OpenAssets.empty() &&
            Context.SelectedActors.empty())
        {
            return FString();
        }
        // The two line feeds separate the block from the request text it is appended to.
        FString Out = "\n\n";
        Out += BlockHeader;
        if (!Context.Level.empty())
        {
            Out += "\n- Open level: " + Context.Level;
        }
        AppendListLine(Out, "- Selected in the Content Browser: ", Context.SelectedAssets);
        AppendListLine(Out, "- Open in an asset editor, most recently focused first: ", Context.OpenAssets);
        AppendListLine(Out, "- Selected in the level: ", Context.SelectedActors);
        return Out;
    }

    FString ContextItemShortName(const FString& Item)
    {
        FString Name = Item;
        // rfind takes the last parenthesis, so "/Game/A (old)/BP (Blueprint)" becomes "/Game/A
        // (old)/BP" here, and then "BP" after the slash step below.
        const size_t Paren = Name.rfind('(');
        if (Paren != FString::npos)
        {
            // TrimEnd removes the space that stood before the parenthesis.
            Name = Str::TrimEnd(std::string_view(Name).substr(0, Paren));
        }
        const size_t Slash = Name.rfind('/');
        // Actor items have no slash and come back whole, for example "Cube (StaticMeshActor)"
        // becomes "Cube".
        return Slash == FString::npos ? Name : Name.substr(Slash + 1);
    }

    FString EditorContextFocusLabel(const FKIVEditorContext& Context)
    {
        // Lists are tried in this order, so with no selected assets and open ["/Game/UI/WBP_HUD
        // (WidgetBlueprint)", x, y] the label is "WBP_HUD +2".
        for (const TArray<FString>* List : {&Context.SelectedAssets, &Context.OpenAssets, &Context.SelectedActors})
        {
            if (!List->empty())
            {
                FString Label = ContextItemShortName(List->front());
                if (List->size() > 1)
                {
                    Label += Str::Printf(" +%d", static_cast<int32>(List->size()) - 1);
                }
                return Label;
            }
        }
        return FString();
    }

    FString EditorContextCardText(const FKIVEditorContext& Context, const FString& BranchName)
    {
        TArray<FString> Parts;
        if (!Context.Level.empty())
        {
            // The package "/Game/Maps/Arena" shows as "Arena".
            Parts.push_back(UiText("Map: ", "Mappa: ") + FPaths::GetBaseFilename(Context.Level));
        }
        if (!BranchName.empty())
        {
            Parts.push_back("Branch: " + BranchName);
        }
        const FString Focus = EditorContextFocusLabel(Context);
        if (!Focus.empty())
        {
            Parts.push_back(UiText("Selected: ", "Selezionato: ") + Focus);
        }
        // With no known part the card text is empty.
        return Str::Join(Parts, CardSeparator);
    }

    FString EditorContextDetailsText(const FKIVEditorContext& Context)
    {
        // The header is always present, even for an empty context, unlike in
        // FormatEditorContextBlock.
        FString Out = UiText("Editor context sent with your request (\"this\" means the first asset):",
                             "Contesto dell'editor inviato con la richiesta (\"questo\" è il primo asset):");
        if (!Context.Level.empty())
        {
            Out += "\n" + UiText("Level: ", "Livello: ") + Context.Level;
        }
        AppendDetailLines(Out, UiText("Selected: ", "Selezionato: "), Context.SelectedAssets);
        AppendDetailLines(Out, UiText("Open: ", "Aperto: "), Context.OpenAssets);
        AppendDetailLines(Out, UiText("Actor: ", "Attore: "), Context.SelectedActors);
        return Out;
    }

    FString GitBranchName(const FString& Folder)
    {
        // Empty text returns at once rather than being resolved against the working folder.
        if (Folder.empty())
        {
            return FString();
        }
        // A full path is needed so that GetPath can keep stepping up towards the root.
        FString Current = FPaths::ConvertRelativePathToFull(Folder);
        for (int32 Tried = 0; Tried < BranchFoldersTried; ++Tried)
        {
            FString Head;
            // The first readable HEAD decides the answer; folders further up are not looked at.
            if (ReadHead(Current, Head))
            {
                Head = Str::TrimStartAndEnd(Head);
                if (Str::StartsWith(Head, HeadRefPrefix))
                {
                    // "ref: refs/heads/feature/x" gives "feature/x".
                    return Head.substr(HeadRefPrefix.size());
                }
                // Anything else, such as a bare commit hash, gives its first seven characters.
                return Str::Left(Head, ShortCommitChars);
            }
            const FString Parent = FPaths::GetPath(Current);
            // Stops at the root, where the parent is empty or equal to the folder itself; the
            // comparison ignores case.
            if (Parent.empty() || Str::EqualsIgnoreCase(Parent, Current))
            {
                break;
            }
            Current = Parent;
        }
        return FString();
    }
}
