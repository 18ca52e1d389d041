#include "Editor/Factories/TextureFactory.h"

#include "Core/Files/FileHelper.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Math/Color.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/ObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogTextureFactory, Log, All);

IMPLEMENT_UCLASS(UTextureFactory, "/Script/UnrealEd", CLASS_None, [](TClassBuilder<UTextureFactory>& B) {
    B.Property({"TEnumAsByte<TextureCompressionSettings>", "CompressionSettings", "", CPF_None});
})

namespace
{
    void SetValue(UObject* Object, const char* Property, const FString& Text)
    {
        if (const FProperty* Found = Object->GetClass()->FindPropertyByName(Property))
        {
            Found->ImportText_InContainer(Text.c_str(), Object, Object, PPF_None);
        }
    }
}

void UTextureFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    SupportedClass = FindObject<UClass>(nullptr, "/Script/Engine.Texture2D");
    bEditorImport = true;
    Formats = {"png;PNG image"};
}

UObject* UTextureFactory::FactoryCreateFile(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags,
                                            const FString& Filename)
{
    TArray<uint8> Bytes;
    TArray<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;
    if (!FFileHelper::LoadFileToArray(Bytes, Filename) || !FImageUtils::DecompressImage(Bytes, Pixels, Width, Height))
    {
        UE_LOG(LogTextureFactory, Warning, "%s is not a readable PNG image", Filename.c_str());
        return nullptr;
    }
    UObject* Texture = NewObject<UObject>(InParent, InClass ? InClass : SupportedClass, InName, Flags);
    SetValue(Texture, "SizeX", std::to_string(Width));
    SetValue(Texture, "SizeY", std::to_string(Height));
    SetValue(Texture, "SourceFilePath", Filename);
    // The setting lives in the script block: read it back as text to hand it on.
    if (const FProperty* Setting = GetClass()->FindPropertyByName("CompressionSettings"))
    {
        FString Compression;
        Setting->ExportText_Direct(Compression, Setting->ContainerPtrToValuePtr<void>(this), nullptr, this, PPF_None);
        SetValue(Texture, "CompressionSettings", Compression);
    }
    return Texture;
}
