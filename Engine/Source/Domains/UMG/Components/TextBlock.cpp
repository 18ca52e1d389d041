/*
 * Exposes Text as an editable property and builds a text block from the current Text and Font on
 * each rebuild.
 */
#include "Domains/UMG/Components/TextBlock.h"

#include "Objects/Reflection/ClassBuilder.h"
#include "UI/Widgets/STextBlock.h"

IMPLEMENT_UCLASS(UTextBlock, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UTextBlock>& B) { B.Property("Text", &UTextBlock::Text, CPF_Edit); })

TSharedRef<SWidget> UTextBlock::RebuildWidget()
{
    return SNew(STextBlock).Text(Text).Font(Font);
}
