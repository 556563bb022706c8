/*
 * Gives the rest of the game compile-time names for its text keys, so that a misspelt name fails
 * to build instead of missing its text at run time. The constants are plain C strings for single
 * lookups, and the array at the end gathers the same strings as views for code that walks through
 * them all. The views point at string literals, which live as long as the program, so they can be
 * copied and kept freely.
 */
#pragma once
// The text keys the game knows. Each constant's value is its name in lower snake case, the key
// looked up in the text tables.
#include <array>
#include <string_view>

namespace Orbel::Localization {

// A new key needs three edits: its constant, its entry in All and the array's size. With the size
// left too small the build fails; with it too large the spare entries become empty views and
// nothing warns of it. Compare keys by content, not by address, since equal literals need not
// share storage.
struct LocalizationKey {
    // The value follows from the name by putting an underscore before each capital and lowering
    // it: notificationTitleA becomes "notification_title_a". Titles and bodies use the same twelve
    // letters in the same order, which is not alphabetical.
    static constexpr const char* notificationTitleA = "notification_title_a";
    static constexpr const char* notificationTitleB = "notification_title_b";
    static constexpr const char* notificationTitleW = "notification_title_w";
    static constexpr const char* notificationTitleL = "notification_title_l";
    static constexpr const char* notificationTitleI = "notification_title_i";
    static constexpr const char* notificationTitleJ = "notification_title_j";
    static constexpr const char* notificationTitleV = "notification_title_v";
    static constexpr const char* notificationTitleE = "notification_title_e";
    static constexpr const char* notificationTitleO = "notification_title_o";
    static constexpr const char* notificationTitleM = "notification_title_m";
    static constexpr const char* notificationTitleF = "notification_title_f";
    static constexpr const char* notificationTitleX = "notification_title_x";
    // Each body stands twelve places after its title in All: title A is entry 0 and body A entry
    // 12, title X is entry 11 and body X entry 23. A letter added to one group alone would break
    // that step.
    static constexpr const char* notificationBodyA = "notification_body_a";
    static constexpr const char* notificationBodyB = "notification_body_b";
    static constexpr const char* notificationBodyW = "notification_body_w";
    static constexpr const char* notificationBodyL = "notification_body_l";
    static constexpr const char* notificationBodyI = "notification_body_i";
    static constexpr const char* notificationBodyJ = "notification_body_j";
    static constexpr const char* notificationBodyV = "notification_body_v";
    static constexpr const char* notificationBodyE = "notification_body_e";
    static constexpr const char* notificationBodyO = "notification_body_o";
    static constexpr const char* notificationBodyM = "notification_body_m";
    static constexpr const char* notificationBodyF = "notification_body_f";
    static constexpr const char* notificationBodyX = "notification_body_x";
    // Entry 24 of All, the first one after the title and body pairs.
    static constexpr const char* coinRefuse = "coin_refuse";
    static constexpr const char* pointRewardHeader = "point_reward_header";
    static constexpr const char* pointRewardAccept = "point_reward_accept";
    static constexpr const char* pointRewardRefuse = "point_reward_refuse";
    // This value is also the beginning of the next one, "point_reward_get_label", so a lookup has
    // to match the whole key and not a prefix.
    static constexpr const char* pointRewardGet = "point_reward_get";
    static constexpr const char* pointRewardGetLabel = "point_reward_get_label";
    static constexpr const char* skinUnlock = "skin_unlock";
    // Begins with "skin", unlike surpriseRewardGetCoin below, so the two do not share a prefix.
    static constexpr const char* skinSurpriseReward = "skin_surprise_reward";
    static constexpr const char* skinKeyReward = "skin_key_reward";
    static constexpr const char* gameGuidance = "game_guidance";
    static constexpr const char* reviewRefuse = "review_refuse";
    static constexpr const char* reviewProceed = "review_proceed";
    static constexpr const char* surpriseRewardGetCoin = "surprise_reward_get_coin";
    // In this group the refusal comes before the acceptance, the reverse of the point reward and
    // boss groups. Pick these keys by name, not by their place in the group.
    static constexpr const char* kerRewardHeader = "ker_reward_header";
    static constexpr const char* kerRewardRefuse = "ker_reward_refuse";
    static constexpr const char* kerRewardAccept = "ker_reward_accept";
    static constexpr const char* kerRewardTopPrize = "ker_reward_top_prize";
    static constexpr const char* bossTitle = "boss_title";
    static constexpr const char* bossAccept = "boss_accept";
    static constexpr const char* bossRefuse = "boss_refuse";
    // The up and down texts are separate keys, so each needs its own entry in the text tables.
    static constexpr const char* userPercentageUp = "user_percentage_up";
    static constexpr const char* userPercentageDown = "user_percentage_down";
    // Ten keys in a row, entries 46 to 55 of All. Code that picks one by index depends on their
    // staying together.
    static constexpr const char* flyTextGood = "fly_text_good";
    static constexpr const char* flyTextNice = "fly_text_nice";
    // The name has no capital J, so the value is "fly_text_goodjob" with no underscore inside
    // "goodjob"; "welldone" below works the same way. Renaming the constant to match the words
    // would break the naming rule unless the key changed in the tables too.
    static constexpr const char* flyTextGoodjob = "fly_text_goodjob";
    static constexpr const char* flyTextWelldone = "fly_text_welldone";
    static constexpr const char* flyTextWow = "fly_text_wow";
    static constexpr const char* flyTextGreat = "fly_text_great";
    static constexpr const char* flyTextAmazing = "fly_text_amazing";
    static constexpr const char* flyTextAwesome = "fly_text_awesome";
    static constexpr const char* flyTextExcellent = "fly_text_excellent";
    static constexpr const char* flyTextFantastic = "fly_text_fantastic";
    // The last two keys are entries 56 and 57, which makes the 58 that All declares.
    static constexpr const char* gameUndo = "game_undo";
    static constexpr const char* gameHint = "game_hint";

    // Every key, in declaration order.
    static constexpr std::array<std::string_view, 58> All = {
        notificationTitleA, notificationTitleB, notificationTitleW, notificationTitleL, notificationTitleI,
        notificationTitleJ, notificationTitleV, notificationTitleE, notificationTitleO, notificationTitleM,
        notificationTitleF, notificationTitleX, notificationBodyA,  notificationBodyB,  notificationBodyW,
        notificationBodyL,  notificationBodyI,  notificationBodyJ,  notificationBodyV,  notificationBodyE,
        notificationBodyO,  notificationBodyM,  notificationBodyF,  notificationBodyX,  coinRefuse,
        pointRewardHeader,  pointRewardAccept,  pointRewardRefuse,  pointRewardGet,     pointRewardGetLabel,
        skinUnlock,         skinSurpriseReward, skinKeyReward,      gameGuidance,       reviewRefuse,
        reviewProceed,      surpriseRewardGetCoin, kerRewardHeader, kerRewardRefuse,    kerRewardAccept,
        kerRewardTopPrize,  bossTitle,          bossAccept,         bossRefuse,         userPercentageUp,
        userPercentageDown, flyTextGood,        flyTextNice,        flyTextGoodjob,     flyTextWelldone,
        flyTextWow,         flyTextGreat,       flyTextAmazing,     flyTextAwesome,     flyTextExcellent,
        flyTextFantastic,   gameUndo,           gameHint,
    };
};

}  // namespace Orbel::Localization
