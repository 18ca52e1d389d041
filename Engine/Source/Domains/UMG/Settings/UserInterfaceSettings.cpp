/*
 * Exposes ApplicationScale as an editable setting; the DPI scale returns it unchanged for any
 * screen size, e.g. 1.5 for both 1920x1080 and 800x600.
 */
#include "Domains/UMG/Settings/UserInterfaceSettings.h"

#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/NumericProperty.h"

IMPLEMENT_UCLASS(UUserInterfaceSettings, "/Script/Engine", CLASS_None, [](TClassBuilder<UUserInterfaceSettings>& B) {
    B.Property("ApplicationScale", &UUserInterfaceSettings::ApplicationScale, CPF_Edit);
})

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(const FIntPoint&) const
{
    return ApplicationScale;
}
