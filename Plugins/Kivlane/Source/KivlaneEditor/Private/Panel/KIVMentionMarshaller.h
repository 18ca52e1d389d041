#pragma once
// The request box's marshaller: the text stays plain (the request keeps its "@" words as typed), but
// every mention word is laid out in bold in the mention colour, again after each edit.
#include "UI/Text/TextLayoutMarshaller.h"

class FKIVMentionMarshaller : public FPlainTextLayoutMarshaller
{
public:
    static TSharedRef<FKIVMentionMarshaller> Create();

    // One plain run per stretch of ordinary text and one mention run per "@" word: an "@" that
    // starts its line or follows white space, with at least one character before the next white space.
    void SetText(const FString& SourceString, FTextLayout& TargetTextLayout) override;
    bool RequiresLiveUpdate() const override { return true; }
};
