#include "ServiceTestTypes.h"

#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"

IMPLEMENT_UCLASS(UKivTestEchoService, "/Script/KivlaneServices", CLASS_None, [](TClassBuilder<UKivTestEchoService>& B) {
    B.Meta("ToolTip", "Echo service for tests.\n- echo(text): answers the text");
    StaticFunction(B, "Echo", &UKivTestEchoService::Echo, "Text").Meta("ToolTip", "Answers the text.").Meta("AICallable");
})

IMPLEMENT_UCLASS(UKivTestQuietService, "/Script/KivlaneServices", CLASS_None, [](TClassBuilder<UKivTestQuietService>& B) {
    StaticFunction(B, "Hidden", &UKivTestQuietService::Hidden);
})

IMPLEMENT_UCLASS(UKivTestAbstractService, "/Script/KivlaneServices", CLASS_Abstract)

IMPLEMENT_UCLASS(UKivTestForeignService, "/Script/KivTests", CLASS_None, [](TClassBuilder<UKivTestForeignService>& B) {
    StaticFunction(B, "Echo", &UKivTestForeignService::Echo, "Text").Meta("AICallable");
})
