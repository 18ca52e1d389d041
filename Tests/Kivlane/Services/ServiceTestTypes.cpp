/*
 * Registers the test service classes with reflection: each IMPLEMENT_UCLASS gives a package path,
 * class flags and, for four of the five classes, a builder that adds tooltip metadata and static
 * functions. The echo service and the foreign service are the two whose Echo is marked AICallable;
 * the quiet service's function carries no metadata, and the abstract service has no builder at
 * all.
 */
#include "ServiceTestTypes.h"

#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"

IMPLEMENT_UCLASS(UKivTestEchoService, "/Script/KivlaneServices", CLASS_None, [](TClassBuilder<UKivTestEchoService>& B) {
    B.Meta("ToolTip", "Echo service for tests.\n- echo(text): answers the text");
    // "Text" names Echo's one parameter; the metadata calls chain on the function that
    // StaticFunction returns.
    StaticFunction(B, "Echo", &UKivTestEchoService::Echo, "Text").Meta("ToolTip", "Answers the text.").Meta("AICallable");
})

IMPLEMENT_UCLASS(UKivTestQuietService, "/Script/KivlaneServices", CLASS_None, [](TClassBuilder<UKivTestQuietService>& B) {
    StaticFunction(B, "Hidden", &UKivTestQuietService::Hidden);
})

IMPLEMENT_UCLASS(UKivTestAbstractService, "/Script/KivlaneServices", CLASS_Abstract)

IMPLEMENT_UCLASS(UKivTestForeignService, "/Script/KivTests", CLASS_None, [](TClassBuilder<UKivTestForeignService>& B) {
    StaticFunction(B, "Echo", &UKivTestForeignService::Echo, "Text").Meta("AICallable");
})

IMPLEMENT_UCLASS(UKivTestDriftingToolset, "/Script/KivTests", CLASS_None, [](TClassBuilder<UKivTestDriftingToolset>& B) {
    // Apart from echo, the methods and classes this tooltip names, shout, whisper, read, write,
    // yell and NoSuchService, are defined nowhere here, so its text does not match the class's
    // only function.
    B.Meta("ToolTip", "Drifting.\n"
                      "- echo(text) - answers: the text\n"
                      "- Usage: nothing claimed here\n"
                      "- shout / whisper: two methods that do not exist\n"
                      "- no colon here, so it names read/write\n"
                      "- shout(): the same missing method again\n"
                      "Example: unreal.KivTestEchoService.echo('a'), unreal.KivTestEchoService.yell('a'), "
                      "unreal.NoSuchService.run()");
    StaticFunction(B, "Echo", &UKivTestDriftingToolset::Echo, "Text");
})
