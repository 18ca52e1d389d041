#include "Domains/UMG/Components/TextBlock.h"

#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UTextBlock, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UTextBlock>& B) { B.Property("Text", &UTextBlock::Text, CPF_Edit); })
