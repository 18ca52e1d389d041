#include "Runner/KIVRoutingBlock.h"

#include "Core/Text/Str.h"
#include "Knowledge/KIVLibraryPromptBlock.h"
#include "Knowledge/KIVLibraryRoot.h"
#include "Panel/KIVComposerLabels.h"
#include "Placeholders/KIVRunnerPlaceholders.h"

#include <algorithm>

namespace
{
    // Substrings: the leading and trailing spaces are part of the keyword ("evita" must not match " vita").
    const char* const MultiplayerWords[] = {"multiplayer", "multigiocatore", "co-op", " coop", "online",
                                            "server",      "client",         "replic", " rete", "network",
                                            " lan ",       " pvp",           " host"};

    bool AnyOccurs(const FString& Haystack, const TArray<FString>& Words)
    {
        return std::any_of(Words.begin(), Words.end(), [&](const FString& Word) { return Str::Contains(Haystack, Word); });
    }
}

namespace KIVEditor
{
    const TArray<FKIVGameplayRecipe>& GameplayRecipes()
    {
        static const TArray<FKIVGameplayRecipe> Recipes = {
            {"pickup and inventory",
             {"pickup", "pick up", "raccog", "raccolt", "collectible", "collezionabil", " loot", "bottino", "inventor",
              " zaino", "backpack", "oggetti a terra"},
             "references/pickup-inventory.md"},
            {"health, damage, death and respawn",
             {"health", "salute", " vita", " hp", "damage", " danno", " danni", " ferit", " kill", " uccid", " death",
              " morte", " muor", "respawn", "rinasc", "rigener"},
             "references/health-damage-respawn.md"},
            {"interaction and equipment",
             {"interact", "interazion", "interagi", " equip", "equipaggi", " indoss", " arma ", " armi ", "weapon",
              "armatura", " armor", " porta ", " porte ", " door", " leva ", " lever", "usa ogget", "use item"},
             "references/interaction-equipment.md"},
        };
        return Recipes;
    }

    FString BuildRoutingBlock(const FString& Request, const FString& Mode)
    {
        // The spaces around the request let keywords with a leading or trailing space match at its ends.
        const FString Haystack = " " + Str::ToLower(Request) + " ";
        TArray<FString> Names;
        TArray<FString> Loads;
        for (const FKIVGameplayRecipe& Recipe : GameplayRecipes())
        {
            if (AnyOccurs(Haystack, Recipe.Keywords))
            {
                Names.push_back(Recipe.Name);
                Loads.push_back("kiv_skill name=gameplay-systems doc=" + Recipe.Doc);
            }
        }
        static const TArray<FString> Multiplayer(std::begin(MultiplayerWords), std::end(MultiplayerWords));
        const bool bMultiplayer = AnyOccurs(Haystack, Multiplayer);

        FString Block = LibraryPromptBlock();
        if (Names.empty())
        {
            return Block;
        }
        Block += "\n\nKivlane routing (chosen by the plugin from the request; ";
        Block += Str::Join(Names, ", ");
        Block += HasLibraryContent() ? "): after consulting Kivlane Memory, load as generic engine guidance (not corpus "
                                      "evidence) kiv_skill name=gameplay-systems and "
                                    : "): before designing, load kiv_skill name=gameplay-systems and ";
        Block += Str::Join(Loads, ", ");
        Block += ", plus kiv_guide code-quality";
        Block += bMultiplayer ? " and kiv_guide multiplayer. The request is multiplayer"
                              : ". Check whether the project is multiplayer (replicated variables, RPCs, net settings) "
                                "and follow the recipe's networked path when it is";
        Block += IsEditMode(Mode)
                     ? ". Map the project's existing owners first (gameplay-systems step 1), reuse and extend them, and "
                       "prove the result with a WorkflowService scenario as the recipe describes: the run's verification "
                       "level is computed by the plugin from the scenario reports, so a claim without a passing scenario "
                       "shows as not verified."
                     : ". Map the project's existing owners first (gameplay-systems step 1) and base the answer or plan on "
                       "the recipe's owners, network flow and acceptance checks.";
        return Block;
    }
}
