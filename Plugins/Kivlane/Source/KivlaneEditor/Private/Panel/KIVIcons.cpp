/*
 * Resolves editor-style icon names to brushes from the plug-in's own icon set through a fixed name
 * table, and builds image widgets from them. The table becomes a map on first use. IconBrush looks
 * the name up, asks the space style for the "Lucide."-prefixed brush, and otherwise uses the
 * editor's app style under the original name. MakeIcon wraps the result in a tinted, square image.
 */
#include "Panel/KIVIcons.h"

#include "Core/Text/CaseInsensitive.h"
#include "Panel/KIVSpaceStyle.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SImage.h"

namespace KIVEditor
{
    namespace
    {
        // One row per editor name; several names can share an icon file, as "Icons.Tools" and
        // "LevelEditor.MainMenu.Tools" both use "wrench".
        struct FIconRow
        {
            const char* Name;
            const char* Icon;
        };

        // Every icon on the right needs its SVG under Resources/UI/Lucide.
        constexpr FIconRow IconRows[] = {
            {"Icons.Edit", "pencil"},
            {"Icons.Search", "search"},
            {"Icons.Info", "info"},
            {"Icons.Documentation", "file-text"},
            {"Icons.ChevronUp", "chevron-up"},
            {"Icons.ChevronDown", "chevron-down"},
            {"Icons.ChevronRight", "chevron-right"},
            {"Icons.ChevronLeft", "chevron-left"},
            {"Icons.Check", "check"},
            {"Icons.X", "x"},
            {"Icons.Plus", "plus"},
            {"Icons.Package", "package"},
            {"Icons.OpenFile", "external-link"},
            {"Icons.Link", "link"},
            {"Icons.FolderOpen", "folder-open"},
            {"LevelEditor.MainMenu.Tools", "wrench"},
            {"Icons.Tools", "wrench"},
            {"Icons.Warning", "triangle-alert"},
            {"Icons.Pinned", "bookmark"},
            {"Icons.Unpinned", "bookmark-minus"},
            {"Icons.Delete", "trash-2"},
            {"Icons.Comment", "message-square"},
            {"Icons.Toolbar.Stop", "square"},
            {"Icons.Toolbar.Pause", "pause"},
            {"Icons.TextEditor", "file-code"},
            {"Icons.Role", "bot"},
            {"Icons.Settings", "settings"},
            {"Icons.Refresh", "refresh-cw"},
            {"Icons.Recent", "history"},
            {"Icons.Play", "play"},
            {"LevelEditor.LevelEditorToolBar.PlayToolBar", "play"},
            {"Icons.PlaceActors", "box"},
            {"Icons.Level", "map"},
            {"Icons.Layout", "layout-grid"},
            {"Icons.Help", "circle-help"},
            {"Icons.Fullscreen", "maximize-2"},
            {"Icons.Clipboard", "copy"},
            {"Icons.ArrowUp", "arrow-up"},
            {"Icons.Adjust", "sliders-horizontal"},
            {"EditorViewport.CamSpeedSetting", "gauge"},
            {"KIV.Map", "network"},
            {"KIV.At", "at-sign"},
            {"KIV.Attach", "paperclip"},
            {"KIV.Think", "brain"},
            {"KIV.Tool", "at-sign"},
            {"KIV.Undo", "undo-2"},
            {"KIV.Diff", "git-compare"},
            {"KIV.Done", "circle-check"},
            {"KIV.Failed", "circle-x"},
            {"KIV.Agent", "bot"},
            {"KIV.Sparkles", "sparkles"},
            {"KIV.Loading", "loader-circle"},
            {"KIV.Autopilot", "gamepad-2"},
            {"KIV.AI3D", "package"},
            {"KIV.Pause", "pause"},
            {"KIV.Play", "play"},
        };

        const TCaseInsensitiveMap<const char*>& IconMap()
        {
            // Built once, on the first call, from the constant table and shared afterwards; the
            // lookup ignores the case of the name.
            static const TCaseInsensitiveMap<const char*> Map = [] {
                TCaseInsensitiveMap<const char*> Rows;
                for (const FIconRow& Row : IconRows)
                {
                    Rows.emplace(Row.Name, Row.Icon);
                }
                return Rows;
            }();
            return Map;
        }
    }

    const char* IconMapLookup(const FString& IconName)
    {
        const auto Found = IconMap().find(IconName);
        // Null for an unmapped name, which is how IconBrush knows to fall back.
        return Found == IconMap().end() ? nullptr : Found->second;
    }

    const FSlateBrush* IconBrush(const FString& IconName)
    {
        const char* Icon = IconMapLookup(IconName);
        // The space style may not be loaded, in which case every name goes to the editor's style.
        const FSlateStyleSet* Style = GetSpaceStyle().get();
        if (Icon && Style)
        {
            // The brush name is "Lucide." plus the mapped base name, e.g. "Icons.Edit" asks for
            // "Lucide.pencil". A mapped name whose brush the style does not register also falls
            // through.
            if (const FSlateBrush* Brush = Style->GetOptionalBrush(FString("Lucide.") + Icon))
            {
                return Brush;
            }
        }
        // Looked up under the caller's original name, not the mapped one.
        return FAppStyle::GetBrush(IconName);
    }

    TSharedRef<SImage> MakeIcon(const FString& IconName, const FLinearColor& Color, float Size)
    {
        // Size sets both width and height, so the icon is always drawn square at that size.
        return SNew(SImage)
            .Image(IconBrush(IconName))
            .ColorAndOpacity(FSlateColor(Color))
            .DesiredSizeOverride(FVector2D(Size, Size));
    }
}
