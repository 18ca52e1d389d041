/*
 * Builds and holds the panel's single Slate style set: surface and mark brushes, mode pills,
 * button, text and input styles, pictures and icons, all from fixed tables of theme colours.
 * CreateSpaceStyle makes the set on its first call, stores every table and registers the set. A
 * later call while the set exists rebuilds in place: bRebuilding tells SetOrUpdateBrush and
 * SetOrUpdateStyle to overwrite each held entry at its existing address, so widgets already
 * pointing at it see the rebuilt values. File pictures and icons are loaded and the set registered
 * only on the first build. ReleaseSpaceStyle unregisters and drops the set, and the Space* getters
 * fall back to Slate defaults while no set exists.
 */
#include "Panel/KIVSpaceStyle.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Panel/KIVTheme.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Styling/SlateStyleRegistry.h"
#include "UI/Styling/SlateStyleSet.h"

namespace KIVEditor
{
    namespace
    {
        // A function-local static, so the pointer is null until CreateSpaceStyle assigns it; it is
        // returned by reference so the create and release functions can set and reset the one
        // shared pointer.
        TSharedPtr<FSlateStyleSet>& SpaceStyle()
        {
            static TSharedPtr<FSlateStyleSet> Style;
            return Style;
        }

        // Whether the running CreateSpaceStyle found the set already built; steers the store helpers.
        bool bRebuilding = false;

        // Rounded draws the row's fill, radius and outline; SideSelected prefers a box picture
        // from the Silver folder; NoResource draws nothing.
        enum class EBrushKind : uint8
        {
            Rounded,
            SideSelected,
            NoResource,
        };

        // A radius of 0 gives square corners, and a null Outline gives no border; ImageSize is 0
        // in every row but "Dot", which is 10 by 10.
        struct FBrushRow
        {
            const char* Name;
            EBrushKind Kind;
            // Null: white, tinted by the widget that draws it.
            const char* Fill;
            float Radius;
            const char* Outline;
            float ImageSize;
        };

        // Each row's Name becomes its brush key in the set, and MakeBrush turns the row into a
        // heap brush; these are the first entries CreateSpaceStyle stores.
        constexpr FBrushRow SurfaceBrushes[] = {
            {"Background", EBrushKind::Rounded, "1E1E1E", 0.f, nullptr, 0.f},
            {"Card", EBrushKind::Rounded, "262626", 8.f, BorderHex, 0.f},
            {"Menu", EBrushKind::Rounded, "242424", 8.f, BorderHex, 0.f},
            {"Composer", EBrushKind::Rounded, "262626", 12.f, BorderHex, 0.f},
            {"Field", EBrushKind::Rounded, "1A1A1A", 8.f, BorderHex, 0.f},
            {"Header", EBrushKind::Rounded, "2B2B2B", 6.f, nullptr, 0.f},
            {"Selected", EBrushKind::Rounded, "33291F", 5.f, "8A5A2E", 0.f},
            {"User", EBrushKind::Rounded, "2A2A2A", 6.f, BorderHex, 0.f},
            {"Sticky", EBrushKind::Rounded, "2A2A2A", 6.f, "4A4A4A", 0.f},
            {"Tab", EBrushKind::Rounded, "303030", 6.f, "444444", 0.f},
            {"Script", EBrushKind::Rounded, "232323", 6.f, BorderHex, 0.f},
            {"Code", EBrushKind::Rounded, "181818", 6.f, "333333", 0.f},
            {"Image", EBrushKind::Rounded, "2A2A2A", 8.f, "4A4A4A", 0.f},
            {"Changes", EBrushKind::Rounded, "232323", 8.f, BorderHex, 0.f},
            {"Card.Raised", EBrushKind::Rounded, "262626", 10.f, BorderHex, 0.f},
            {"Side.Bg", EBrushKind::Rounded, "1A1A1A", 0.f, nullptr, 0.f},
            {"Side.Selected", EBrushKind::SideSelected, "33291F", 5.f, nullptr, 0.f},
            {"Side.None", EBrushKind::NoResource, nullptr, 0.f, nullptr, 0.f},
            {"Accent.Line", EBrushKind::Rounded, AccentHex, 1.f, nullptr, 0.f},
            {"Side.Edge", EBrushKind::Rounded, BorderHex, 0.f, nullptr, 0.f},
            {"Row", EBrushKind::Rounded, "232323", 0.f, nullptr, 0.f},
            {"RowAlt", EBrushKind::Rounded, "282828", 0.f, nullptr, 0.f},
            {"TableLine", EBrushKind::Rounded, BorderHex, 0.f, nullptr, 0.f},
            {"Cell", EBrushKind::Rounded, "1E1E1E", 0.f, nullptr, 0.f},
            {"CellHead", EBrushKind::Rounded, "2A2A2A", 0.f, nullptr, 0.f},
            {"Track.On", EBrushKind::Rounded, AccentHex, 8.f, nullptr, 0.f},
            {"Track.Off", EBrushKind::Rounded, "4A4A4A", 8.f, nullptr, 0.f},
            {"Knob", EBrushKind::Rounded, "F4F4F4", 6.f, nullptr, 0.f},
            {"Send", EBrushKind::Rounded, "262626", 8.f, BorderHex, 0.f},
            {"SendOff", EBrushKind::Rounded, "262626", 8.f, BorderHex, 0.f},
            {"Stop", EBrushKind::Rounded, "E5484D", 14.f, nullptr, 0.f},
        };

        // Stored after the button styles.
        constexpr FBrushRow MarkBrushes[] = {
            {"Dot", EBrushKind::Rounded, nullptr, 5.f, nullptr, 10.f},
            {"Bar", EBrushKind::Rounded, nullptr, 1.5f, nullptr, 0.f},
            {"Divider", EBrushKind::Rounded, BorderHex, 0.f, nullptr, 0.f},
            {"Usage.Track", EBrushKind::Rounded, "333333", 3.f, nullptr, 0.f},
            {"Usage.Fill", EBrushKind::Rounded, nullptr, 3.f, nullptr, 0.f},
        };

        // Each mode gets a brush keyed "Pill.<mode>"; all pills share one fill and radius, and
        // only the outline differs.
        struct FPillRow
        {
            const char* Mode;
            const char* Outline;
        };

        // For example, the "debug" row becomes "Pill.debug" with a "8F3B40" outline.
        constexpr FPillRow ModePills[] = {
            {"ask", "3F6696"},
            {"plan", "8A6A33"},
            {"agent", "2F7D52"},
            {"debug", "8F3B40"},
        };

        // The three colours feed the normal, hovered and pressed states; MakeFlatButtonStyle
        // reuses Normal for the disabled state.
        struct FButtonRow
        {
            const char* Name;
            const char* Normal;
            const char* Hovered;
            const char* Pressed;
            float Radius;
            FMargin Padding;
            const char* Outline;
        };

        // Each row becomes a button style under its Name through FlatStyle.
        constexpr FButtonRow FlatButtons[] = {
            {"Button", "2B2B2B", "3A3A3A", "444444", 6.f, FMargin(12.f, 7.f, 12.f, 7.f), nullptr},
            {"Start", "1F8A4C", "24A05A", "1A733F", 6.f, FMargin(12.f, 7.f, 12.f, 7.f), nullptr},
            {"Reject", "7A2226", "93292E", "651C1F", 6.f, FMargin(12.f, 7.f, 12.f, 7.f), nullptr},
            {"Icon", "00000000", "333333", "3D3D3D", 5.f, FMargin(5.f), nullptr},
            {"Flat", "00000000", "2E2E2E", "383838", 5.f, FMargin(0.f), nullptr},
            {"Chip", "262626", "303030", "383838", 11.f, FMargin(9.f, 3.f, 9.f, 3.f), BorderHex},
            {"Tile", "262626", "303030", "383838", 10.f, FMargin(0.f), BorderHex},
        };
        // "Side.Item" without its skin pictures.
        constexpr FButtonRow SideItemFallback = {"Side.Item", "00000000", "2E2E2E", "383838", 5.f, FMargin(0.f), nullptr};

        // Typeface is passed as the style name to FCoreStyle::GetDefaultFontStyle, together with
        // Size.
        struct FTextRow
        {
            const char* Name;
            const char* Typeface;
            float Size;
            const char* Color;
        };

        // These names are also the run tags of the panel's rich text.
        constexpr FTextRow TextStyles[] = {
            {"KIV.Text", "Regular", 10.f, TextHex},
            {"KIV.Bold", "Bold", 10.f, "F2F2F2"},
            {"KIV.Italic", "Italic", 10.f, TextHex},
            {"KIV.Code", "Mono", 9.f, CodeHex},
            {"KIV.Head", "Bold", 10.f, "F2F2F2"},
            {"KIV.Muted", "Regular", 9.f, MutedHex},
            {"KIV.Mention", "Bold", 10.f, "8FB8FF"},
        };

        // Chooses the path in PictureFile: the plugin's logo PNG, a PNG in the Silver folder, or
        // an SVG in Resources/UI.
        enum class EPictureFolder : uint8
        {
            Logo,
            Silver,
            UI,
        };

        struct FPictureRow
        {
            const char* Name;
            EPictureFolder Folder;
            // File base name; the logo row ignores it.
            const char* Picture;
            FVector2D Size;
        };

        // Both logo rows load the same file at different sizes; Silver rows are skipped when there
        // is no Silver folder.
        const FPictureRow Pictures[] = {
            {"KIV.Icon", EPictureFolder::Logo, "", FVector2D(20.0, 20.0)},
            {"KIV.Logo", EPictureFolder::Logo, "", FVector2D(44.0, 44.0)},
            {"Ind.HeaderBg", EPictureFolder::Silver, "HeaderBg", FVector2D(1000.0, 170.0)},
            {"Ind.Logo", EPictureFolder::Silver, "Logo", FVector2D(446.0, 142.5)},
            {"Ind.Robot", EPictureFolder::Silver, "Robot", FVector2D(300.0, 270.0)},
            {"Ind.Tagline", EPictureFolder::Silver, "Tagline", FVector2D(289.0, 106.5)},
            {"Ind.SideSplash", EPictureFolder::Silver, "SideSplash", FVector2D(210.0, 180.0)},
            {"Ind.WelcomeMark", EPictureFolder::Silver, "WelcomeMark", FVector2D(80.0, 80.0)},
            {"ThemeLight", EPictureFolder::UI, "ThemeLight", FVector2D(20.0, 20.0)},
            {"ThemeDark", EPictureFolder::UI, "ThemeDark", FVector2D(20.0, 20.0)},
            {"More", EPictureFolder::UI, "More", FVector2D(20.0, 20.0)},
        };

        // Looked up by mode name; any other mode, "ask" included, gets AskDescription.
        constexpr FKIVUiTextRow ModeDescriptions[] = {
            {"debug", "Reproduce, find the cause, fix and re-verify a bug",
             "Riproduce, trova la causa, corregge e riverifica un bug"},
            {"plan", "Create actionable plans", "Crea piani pronti da eseguire"},
            {"agent", "Create and edit assets", "Crea e modifica asset"},
        };
        constexpr FKIVUiTextRow AskDescription = {"ask", "Understand your Unreal project", "Capisci il tuo progetto Unreal"};

        // On a rebuild, an existing style is overwritten through the reference the set hands out,
        // so its address stays the same for widgets holding it; otherwise Set adds a new entry.
        template <class T>
        void SetOrUpdateStyle(const FName& Name, const T& Value)
        {
            // The set must already exist; in this file this is reached only from CreateSpaceStyle,
            // after the set is made.
            FSlateStyleSet& Style = *SpaceStyle();
            if (bRebuilding && Style.HasWidgetStyle<T>(Name))
            {
                const_cast<T&>(Style.GetWidgetStyle<T>(Name)) = Value;
                return;
            }
            Style.Set(Name, Value);
        }

        // A null fill gives plain white, so the widget's own tint decides the colour, as with
        // "Dot", "Bar" and "Usage.Fill".
        FSlateColor FillColor(const char* Hex)
        {
            return Hex ? FSlateColor(ThemeColor(Hex)) : FSlateColor(FLinearColor::White);
        }

        // Returns a new heap brush whose ownership passes to SetOrUpdateBrush.
        FSlateBrush* MakeBrush(const FBrushRow& Row, const FString& SilverDir)
        {
            switch (Row.Kind)
            {
            case EBrushKind::NoResource:
                return new FSlateNoResource();
            case EBrushKind::SideSelected:
                // Without a Silver folder, because the plugin base directory is unknown, the
                // selected side item falls back to a rounded fill with no outline.
                if (!SilverDir.empty())
                {
                    return SilverBoxBrush(SilverDir, "NavSelected", FMargin(0.3f));
                }
                return MakeRoundedBrush(Row.Fill, Row.Radius);
            case EBrushKind::Rounded:
                break;
            }
            FSlateBrush* Brush = MakeRoundedBrush(Row.Fill, Row.Radius, Row.Outline);
            // Only rounded brushes get ImageSize set, and only "Dot" sets a nonzero size.
            Brush->ImageSize = FVector2D(Row.ImageSize, Row.ImageSize);
            return Brush;
        }

        // Taking a span lets the surface table and the mark table share this loop.
        void StoreBrushes(std::span<const FBrushRow> Rows, const FString& SilverDir)
        {
            for (const FBrushRow& Row : Rows)
            {
                SetOrUpdateBrush(Row.Name, MakeBrush(Row, SilverDir));
            }
        }

        void StorePills()
        {
            for (const FPillRow& Pill : ModePills)
            {
                // Every pill uses fill "262626" and radius 11; for example, "agent" is stored as
                // "Pill.agent".
                SetOrUpdateBrush(FString("Pill.") + Pill.Mode, MakeRoundedBrush("262626", 11.f, Pill.Outline));
            }
        }

        FButtonStyle FlatStyle(const FButtonRow& Row)
        {
            return MakeFlatButtonStyle(Row.Normal, Row.Hovered, Row.Pressed, Row.Radius, Row.Padding, Row.Outline);
        }

        void StoreButtonStyles(const FString& SilverDir)
        {
            for (const FButtonRow& Row : FlatButtons)
            {
                SetOrUpdateButtonStyle(Row.Name, FlatStyle(Row));
            }
            // With Silver pictures, Side.Item has no normal image and shows "NavHover" when
            // hovered or pressed; because Disabled is null, the disabled state also falls back to
            // the null Normal and draws nothing. Without Silver, the flat fallback row is used.
            SetOrUpdateButtonStyle("Side.Item", SilverDir.empty()
                                                    ? FlatStyle(SideItemFallback)
                                                    : MakeSilverButtonStyle(SilverDir, nullptr, "NavHover", "NavHover", FMargin(0.f)));
        }

        void StoreTextStyles()
        {
            for (const FTextRow& Row : TextStyles)
            {
                // Each text style starts from the app's "NormalText" and takes the row's font and
                // theme colour.
                SetOrUpdateTextStyle(Row.Name, MakeTextStyle(FCoreStyle::GetDefaultFontStyle(Row.Typeface, Row.Size), Row.Color));
            }
        }

        // Starts from the app's "NormalEditableTextBox" and removes every background and the
        // padding, so the field draws only its text inside whatever border surrounds it.
        void StoreInputStyle()
        {
            FEditableTextBoxStyle Input = FAppStyle::GetWidgetStyle<FEditableTextBoxStyle>("NormalEditableTextBox");
            Input.BackgroundImageNormal = FSlateNoResource();
            Input.BackgroundImageHovered = FSlateNoResource();
            Input.BackgroundImageFocused = FSlateNoResource();
            Input.BackgroundImageReadOnly = FSlateNoResource();
            Input.Padding = FMargin(0.f);
            Input.ForegroundColor = FSlateColor(ThemeColor("EBEBEF"));
            SetOrUpdateStyle<FEditableTextBoxStyle>("Input", Input);
        }

        // Examples: "Robot" gives <Silver>/Robot.png, "More" gives <Base>/Resources/UI/More.svg,
        // and either logo row gives <Base>/Resources/KIVLogo.png whatever its Picture field holds.
        FString PictureFile(const FPictureRow& Row, const FString& BaseDir, const FString& SilverDir)
        {
            switch (Row.Folder)
            {
            case EPictureFolder::Logo:
                return FPaths::Combine(BaseDir, "Resources/KIVLogo.png");
            case EPictureFolder::Silver:
                return FPaths::Combine(SilverDir, FString(Row.Picture) + ".png");
            case EPictureFolder::UI:
                break;
            }
            return FPaths::Combine(BaseDir, "Resources/UI", FString(Row.Picture) + ".svg");
        }

        void StorePictures(const FString& BaseDir, const FString& SilverDir)
        {
            for (const FPictureRow& Row : Pictures)
            {
                // Silver rows need the Silver folder; logo and UI rows rely on the caller passing
                // a non-empty BaseDir.
                if (Row.Folder == EPictureFolder::Silver && SilverDir.empty())
                {
                    continue;
                }
                const FString File = PictureFile(Row, BaseDir, SilverDir);
                // The cast gives both branches of the conditional one pointer type: SVG rows
                // become vector brushes, and PNG rows become image brushes.
                SetOrUpdateBrush(Row.Name, Row.Folder == EPictureFolder::UI
                                               ? static_cast<FSlateBrush*>(new FSlateVectorImageBrush(File, Row.Size))
                                               : new FSlateImageBrush(File, Row.Size));
            }
        }

        // Each .svg file in Resources/UI/Lucide becomes a 16 by 16 brush keyed "Lucide.<base
        // name>"; for example, "check.svg" becomes "Lucide.check". The found names are combined
        // with LucideDir to get the full path.
        void StoreLucideIcons(const FString& BaseDir)
        {
            const FString LucideDir = FPaths::Combine(BaseDir, "Resources/UI/Lucide");
            TArray<FString> Files;
            IFileManager::Get().FindFiles(Files, FPaths::Combine(LucideDir, "*.svg"), true, false);
            for (const FString& File : Files)
            {
                SetOrUpdateBrush(FString("Lucide.") + FPaths::GetBaseFilename(File),
                                 new FSlateVectorImageBrush(FPaths::Combine(LucideDir, File), FVector2D(16.0, 16.0)));
            }
        }

    }

    // Null before the first CreateSpaceStyle and after ReleaseSpaceStyle.
    const TSharedPtr<FSlateStyleSet>& GetSpaceStyle()
    {
        return SpaceStyle();
    }

    void CreateSpaceStyle()
    {
        TSharedPtr<FSlateStyleSet>& Style = SpaceStyle();
        // The flag keeps this value after the call returns and is set again at the start of the
        // next call.
        bRebuilding = Style != nullptr;
        if (!bRebuilding)
        {
            // The palette is read from the user settings only when the set is first made; a
            // rebuild keeps the current bLightPalette.
            bLightPalette = Str::Equals(LoadUserSettings().Theme, "light", ESearchCase::IgnoreCase);
            Style = MakeShared<FSlateStyleSet>(SpaceStyleName);
        }
        // PluginBaseDir may be empty; SilverDir is then empty too, and every Silver brush and
        // style takes its fallback.
        const FString BaseDir = PluginBaseDir();
        const FString SilverDir = BaseDir.empty() ? FString() : FPaths::Combine(BaseDir, "Resources/UI/Silver");

        // The brush tables are stored in this order, with the mark brushes stored after the button
        // styles.
        StoreBrushes(SurfaceBrushes, SilverDir);
        StorePills();
        StoreButtonStyles(SilverDir);
        StoreBrushes(MarkBrushes, SilverDir);
        StoreTextStyles();
        StoreInputStyle();
        // A rebuild stops here: the file-backed pictures and icons keep their brushes, and the set
        // is already registered.
        if (bRebuilding)
        {
            return;
        }
        if (!BaseDir.empty())
        {
            StorePictures(BaseDir, SilverDir);
            StoreLucideIcons(BaseDir);
        }
        // The set is registered once, after all of its first-build entries are in it.
        FSlateStyleRegistry::RegisterSlateStyle(*Style);
    }

    // Does nothing when there is no set; after the reset, the next CreateSpaceStyle builds and
    // registers a new set.
    void ReleaseSpaceStyle()
    {
        TSharedPtr<FSlateStyleSet>& Style = SpaceStyle();
        if (Style)
        {
            FSlateStyleRegistry::UnRegisterSlateStyle(*Style);
            Style.reset();
        }
    }

    // Without a set, the default brush is returned.
    const FSlateBrush* SpaceBrush(const FName& Name)
    {
        const FSlateStyleSet* Style = SpaceStyle().get();
        return Style ? Style->GetBrush(Name) : FSlateStyleSet::GetDefaultBrush();
    }

    const FButtonStyle& SpaceButtonStyle(const FName& Name)
    {
        const FSlateStyleSet* Style = SpaceStyle().get();
        // Without a set, the default button style is returned.
        return Style ? Style->GetWidgetStyle<FButtonStyle>(Name) : FButtonStyle::GetDefault();
    }

    const FTextBlockStyle& SpaceTextStyle(const FName& Name)
    {
        const FSlateStyleSet* Style = SpaceStyle().get();
        // Falls back to the default text style both when no set exists and when the name is not in
        // the set.
        return Style && Style->HasWidgetStyle<FTextBlockStyle>(Name) ? Style->GetWidgetStyle<FTextBlockStyle>(Name)
                                                                      : FTextBlockStyle::GetDefault();
    }

    FSlateBrush* MakeRoundedBrush(const char* FillHex, float Radius, const char* OutlineHex)
    {
        // A null outline gives a transparent colour and a width of 0; any outline is drawn 1 unit
        // wide.
        const FSlateColor Outline = OutlineHex ? FSlateColor(ThemeColor(OutlineHex)) : FSlateColor(FLinearColor::Transparent);
        // The caller owns the returned heap brush.
        return new FSlateRoundedBoxBrush(FillColor(FillHex), Radius, Outline, OutlineHex ? 1.f : 0.f);
    }

    FSlateBrush* SilverBoxBrush(const FString& SilverDir, const FString& Picture, const FMargin& Margin)
    {
        // Margin is the box brush's unstretched border given as a fraction of the image; for
        // example, 0.3 keeps 30 percent at each edge.
        return new FSlateBoxBrush(FPaths::Combine(SilverDir, Picture + ".png"), Margin);
    }

    FButtonStyle MakeFlatButtonStyle(const char* NormalHex, const char* HoveredHex, const char* PressedHex, float Radius,
                                     const FMargin& Padding, const char* OutlineHex)
    {
        // Each state's brush is made on the heap, copied out by value, and freed by the TUniquePtr
        // when the lambda returns.
        const auto Box = [Radius, OutlineHex](const char* Fill) {
            const TUniquePtr<FSlateBrush> Brush(MakeRoundedBrush(Fill, Radius, OutlineHex));
            return *Brush;
        };
        // Fields not set below, such as sounds, keep SimpleButton's values.
        FButtonStyle Style = FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton");
        Style.Normal = Box(NormalHex);
        Style.Hovered = Box(HoveredHex);
        Style.Pressed = Box(PressedHex);
        // The disabled state looks the same as the normal state.
        Style.Disabled = Box(NormalHex);
        Style.NormalPadding = Padding;
        Style.PressedPadding = Padding;
        return Style;
    }

    FButtonStyle MakeSilverButtonStyle(const FString& SilverDir, const char* Normal, const char* Hovered, const char* Pressed,
                                       const FMargin& Padding, const char* Disabled)
    {
        // A null picture name gives a brush that draws nothing; any other name becomes a box brush
        // with a 0.25 margin, copied out, and the heap brush is then freed.
        const auto Picture = [&SilverDir](const char* Name) -> FSlateBrush {
            if (Name == nullptr)
            {
                return FSlateNoResource();
            }
            const TUniquePtr<FSlateBrush> Brush(SilverBoxBrush(SilverDir, Name, FMargin(0.25f)));
            return *Brush;
        };
        FButtonStyle Style = FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton");
        Style.Normal = Picture(Normal);
        Style.Hovered = Picture(Hovered);
        Style.Pressed = Picture(Pressed);
        // With no Disabled picture, the disabled state reuses Normal, which may itself be null and
        // draw nothing.
        Style.Disabled = Picture(Disabled ? Disabled : Normal);
        Style.NormalPadding = Padding;
        Style.PressedPadding = Padding;
        return Style;
    }

    FTextBlockStyle MakeTextStyle(const FSlateFontInfo& Font, const char* ColorHex)
    {
        FTextBlockStyle Style = FAppStyle::GetWidgetStyle<FTextBlockStyle>("NormalText");
        Style.Font = Font;
        Style.ColorAndOpacity = FSlateColor(ThemeColor(ColorHex));
        return Style;
    }

    void SetOrUpdateBrush(const FName& Name, FSlateBrush* Brush)
    {
        FSlateStyleSet& Style = *SpaceStyle();
        // The set is searched only during a rebuild; on a first build, or for a name not yet held,
        // the brush is added as a new entry.
        const FSlateBrush* Held = bRebuilding ? Style.GetOptionalBrush(Name) : nullptr;
        if (Held == nullptr)
        {
            Style.Set(Name, Brush);
            return;
        }
        // Widgets point at the held brush: it takes the new values and keeps its address.
        const TUniquePtr<FSlateBrush> Fresh(Brush);
        // In both branches this function takes ownership of Brush: it is either kept by the set or
        // freed here after its values are copied.
        const_cast<FSlateBrush&>(*Held) = *Fresh;
    }

    void SetOrUpdateButtonStyle(const FName& Name, const FButtonStyle& Value)
    {
        SetOrUpdateStyle(Name, Value);
    }

    void SetOrUpdateTextStyle(const FName& Name, const FTextBlockStyle& Value)
    {
        SetOrUpdateStyle(Name, Value);
    }

    FString ModeDescription(const FString& Mode)
    {
        // Looks up the description by mode name; "ask" and any unknown mode get the Ask
        // description.
        return UiText(ModeDescriptions, Mode, AskDescription);
    }
}
