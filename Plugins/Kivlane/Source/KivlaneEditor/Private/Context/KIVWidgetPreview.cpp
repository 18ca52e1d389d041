/*
 * Renders a widget Blueprint offscreen at a given pixel size into a PNG and then checks the layout
 * of every widget in its tree, adding problems to the caller's list. RenderWidgetPreview compiles
 * the Blueprint when needed, creates an instance in the editor world, draws it several times at
 * the DPI scale the project's UI settings give for that size, writes the PNG, and only then runs
 * CheckLayout on the drawn geometry.
 */
#include "Context/KIVWidgetPreview.h"

#include "Context/KIVLayoutCheck.h"
#include "Context/KIVPictureOutput.h"
#include "Core/Text/Str.h"
#include "Domains/UMG/Blueprint/UserWidget.h"
#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Domains/UMG/Settings/UserInterfaceSettings.h"
#include "Editor/Engine/EditorEngine.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/Casts.h"
#include "UI/Rendering/WidgetRenderer.h"
#include "UI/Widgets/SWidget.h"

namespace
{
    // The widget is drawn a few times before saving so that everything it makes lazily is in place.
    constexpr int32 DrawsBeforeSaving = 3;
    // The delta time passed to each of the draws before saving.
    constexpr float DrawFrameSeconds = 0.1f;

    // The Blueprint's user widget class, compiled first when it has none or is out of date; null
    // when it is not a user widget class.
    UClass* CompiledWidgetClass(UWidgetBlueprint& Blueprint)
    {
        // Compiles when there is no generated class yet or the Blueprint is marked dirty;
        // otherwise the existing class is used.
        if (!Blueprint.GeneratedClass || Blueprint.Status == BS_Dirty)
        {
            FKismetEditorUtilities::CompileBlueprint(&Blueprint);
        }
        UClass* Class = Blueprint.GeneratedClass;
        return Class && Class->IsChildOf(UUserWidget::StaticClass()) ? Class : nullptr;
    }

    void CheckLayout(const UUserWidget& Widget, const SWidget& Drawn, int32 Width, int32 Height, float DpiScale,
                     TArray<FString>& Problems)
    {
        if (!Widget.WidgetTree)
        {
            return;
        }
        // The context carries the problem list, the drawn root's absolute top-left, a "WxH" label
        // such as "1280x720", the size and the same DPI scale used for drawing.
        FKIVLayoutCheckContext Context{Problems, Drawn.GetCachedGeometry().LocalToAbsolute(FVector2D(0.0, 0.0)),
                                       Str::Printf("%dx%d", Width, Height), FIntPoint(Width, Height), DpiScale};
        TArray<UWidget*> Widgets;
        Widget.WidgetTree->GetAllWidgets(Widgets);
        for (UWidget* Each : Widgets)
        {
            KIVEditor::CheckWidgetLayout(Context, Each);
        }
    }
}

namespace KIVEditor
{
    bool RenderWidgetPreview(UBlueprint* Blueprint, int32 Width, int32 Height, const FString& PngPath,
                             TArray<FString>& Problems)
    {
        auto* WidgetBlueprint = Cast<UWidgetBlueprint>(Blueprint);
        // Every failure returns false before anything is drawn or written, leaving Problems as it
        // was.
        if (!WidgetBlueprint || !GEditor || !CanDrawPictures())
        {
            return false;
        }
        UClass* Class = CompiledWidgetClass(*WidgetBlueprint);
        UWorld* World = GEditor->GetEditorWorldContext().World();
        UUserWidget* Widget = Class && World ? CreateWidget(World, Class) : nullptr;
        if (!Widget)
        {
            return false;
        }
        const TSharedRef<SWidget> Drawn = Widget->TakeWidget();
        // The scale comes from the settings' default object for this exact size and is used both
        // for drawing and for the layout check, so the two agree.
        const float DpiScale =
            UUserInterfaceSettings::StaticClass()->GetDefaultObject<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(
                FIntPoint(Width, Height));
        const FVector2D Size(Width, Height);
        const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor(Size);
        if (!Target)
        {
            return false;
        }
        for (int32 Draw = 0; Draw < DrawsBeforeSaving; ++Draw)
        {
            FWidgetRenderer::DrawWidget(*Target, Drawn, Size, DrawFrameSeconds, DpiScale);
        }
        if (!WritePicturePng(*Target, PngPath))
        {
            return false;
        }
        // Runs after the draws because it reads the cached geometry they produce; when the PNG
        // cannot be written no check runs and Problems stays unchanged.
        CheckLayout(*Widget, *Drawn, Width, Height, DpiScale, Problems);
        return true;
    }
}
