/*
 * Gathers the text keys by which raisers and listeners of application events find each other, so
 * that a mistyped key fails to compile instead of silently matching nothing. The constants are
 * plain C texts with static lifetime: they can be kept as pointers or views for the whole run and
 * need no definition outside the class. Two of them have to be compared as text, for example
 * through std::string_view, because == on const char* compares addresses. Nothing links a constant
 * to All() automatically, so a name added, removed or moved here needs the same change in the list
 * that All() returns.
 */
#pragma once

#include <string_view>
#include <vector>

/// The application-wide event names; each value is its own name, except EVENT_SPEED_UP_BEGIN
/// whose text carries a trailing "s" (every raiser and listener goes through the constant).
class EventName {
public:
    // This text differs from the next one only by the PREV_ in its middle. The two are separate
    // keys, so code that needs both moments has to name both.
    static constexpr const char* EVENT_GAME_PREV_ENTER_HALL = "EVENT_GAME_PREV_ENTER_HALL";
    static constexpr const char* EVENT_GAME_ENTER_HALL = "EVENT_GAME_ENTER_HALL";
    // UI_SHOW and UI_HIDE are two keys, not one key with a flag; code that tracks the state has to
    // handle both or it keeps the last state it saw.
    static constexpr const char* EVENT_GAME_UI_SHOW = "EVENT_GAME_UI_SHOW";
    static constexpr const char* EVENT_GAME_UI_HIDE = "EVENT_GAME_UI_HIDE";
    static constexpr const char* EVENT_GAME_RELOGIN = "EVENT_GAME_RELOGIN";
    static constexpr const char* EVENT_GAME_START_LOADING_MESSAGE = "EVENT_GAME_START_LOADING_MESSAGE";
    static constexpr const char* EVENT_GAME_START_TIP = "EVENT_GAME_START_TIP";
    static constexpr const char* EVENT_LOAD_SERVER_DATA_FINISHED = "EVENT_LOAD_SERVER_DATA_FINISHED";
    static constexpr const char* EVENT_LOAD_RESOURCE_FINISHED = "EVENT_LOAD_RESOURCE_FINISHED";
    // Gold, diamond and experience each have a key of their own, so code that shows all three has
    // to name all three.
    static constexpr const char* EVENT_GAME_MAIN_GOLD = "EVENT_GAME_MAIN_GOLD";
    static constexpr const char* EVENT_GAME_MAIN_DIAMOND = "EVENT_GAME_MAIN_DIAMOND";
    static constexpr const char* EVENT_GAME_MAIN_EXP = "EVENT_GAME_MAIN_EXP";
    static constexpr const char* EVENT_GAME_LEVEL_UP = "EVENT_GAME_LEVEL_UP";
    static constexpr const char* EVENT_ROLE_OUTPUT = "EVENT_ROLE_OUTPUT";
    static constexpr const char* EVENT_MIX_UNLOCK_NEXT_GUN = "EVENT_MIX_UNLOCK_NEXT_GUN";
    static constexpr const char* EVENT_GUN_DATE_CHANGE = "EVENT_GUN_DATE_CHANGE";
    static constexpr const char* EVENT_BUY_A_GUN = "EVENT_BUY_A_GUN";
    static constexpr const char* EVENT_GET_A_GUN = "EVENT_GET_A_GUN";
    // Easy to mix up with EVENT_BAG_ACTIVING further down: the two share everything up to ACTIV
    // and differ only in the ending, and both compile wherever either is accepted.
    static constexpr const char* EVENT_BAG_ACTIVED = "EVENT_BAG_ACTIVED";
    static constexpr const char* EVENT_SWITCH_GUN = "EVENT_SWITCH_GUN";
    static constexpr const char* EVENT_UNLOCK_BAG = "EVENT_UNLOCK_BAG";
    // A hand-written "EVENT_SPEED_UP_BEGIN" has 20 characters and this text has 21, so the two
    // never compare equal. Changing the text is harmless only for code that uses the constant; a
    // copy of the text stored or typed elsewhere would stop matching.
    static constexpr const char* EVENT_SPEED_UP_BEGIN = "EVENT_SPEED_UP_BEGINs";
    static constexpr const char* EVENT_SPEED_UP_TIME = "EVENT_SPEED_UP_TIME";
    static constexpr const char* EVENT_SPEED_UP_END = "EVENT_SPEED_UP_END";
    static constexpr const char* EVENT_SUPPLY_SHOW = "EVENT_SUPPLY_SHOW";
    static constexpr const char* EVENT_SUPPLY_HIDE = "EVENT_SUPPLY_HIDE";
    static constexpr const char* EVENT_SIGN_TIP = "EVENT_SIGN_TIP";
    static constexpr const char* EVENT_LUCKY_TIP = "EVENT_LUCKY_TIP";
    // The BEGIN, TIME and END keys come twice, once for OUTPUT and once for AUTO_MIX. Here the
    // BEGIN texts equal their constant names, unlike the speed-up one.
    static constexpr const char* EVENT_SUPPLY_OUTPUT_BEGIN = "EVENT_SUPPLY_OUTPUT_BEGIN";
    static constexpr const char* EVENT_SUPPLY_OUTPUT_TIME = "EVENT_SUPPLY_OUTPUT_TIME";
    static constexpr const char* EVENT_SUPPLY_OUTPUT_END = "EVENT_SUPPLY_OUTPUT_END";
    static constexpr const char* EVENT_SUPPLY_AUTO_MIX_BEGIN = "EVENT_SUPPLY_AUTO_MIX_BEGIN";
    static constexpr const char* EVENT_SUPPLY_AUTO_MIX_TIME = "EVENT_SUPPLY_AUTO_MIX_TIME";
    static constexpr const char* EVENT_SUPPLY_AUTO_MIX_END = "EVENT_SUPPLY_AUTO_MIX_END";
    static constexpr const char* EVENT_STAGE_UP = "EVENT_STAGE_UP";
    static constexpr const char* EVENT_BAG_ACTIVING = "EVENT_BAG_ACTIVING";
    static constexpr const char* EVENT_PRIVILEGE_CHANGE = "EVENT_PRIVILEGE_CHANGE";
    static constexpr const char* EVENT_CREATE_FREE_GUN = "EVENT_CREATE_FREE_GUN";
    static constexpr const char* EVENT_SHOP_RANDOM_SALE = "EVENT_SHOP_RANDOM_SALE";
    static constexpr const char* EVENT_BATTLE_RETURN_HALL = "EVENT_BATTLE_RETURN_HALL";
    static constexpr const char* EVENT_CHAR_NAME_CHANGE = "EVENT_CHAR_NAME_CHANGE";
    static constexpr const char* EVENT_MIX_GUN = "EVENT_MIX_GUN";
    static constexpr const char* EVENT_MIX_CREATE_CALL_ID = "EVENT_MIX_CREATE_CALL_ID";
    // This whole text is also the start of EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD, so keys must be
    // compared in full; a prefix test for this one would accept the other too.
    static constexpr const char* EVENT_STAGE_SUCCESS = "EVENT_STAGE_SUCCESS";
    static constexpr const char* EVENT_CHALLENGE_SCORE = "EVENT_CHALLENGE_SCORE";
    static constexpr const char* EVENT_WATCH_VIDEO = "EVENT_WATCH_VIDEO";
    static constexpr const char* EVENT_SCORE_CHANGE = "EVENT_SCORE_CHANGE";
    static constexpr const char* EVENT_PUSH_HALL_TIP = "EVENT_PUSH_HALL_TIP";
    static constexpr const char* EVENT_TRIGGER_HALL_TIP = "EVENT_TRIGGER_HALL_TIP";
    static constexpr const char* EVENT_REFRESH_TASKLIST = "EVENT_REFRESH_TASKLIST";
    static constexpr const char* EVENT_ZERO_REFRESH = "EVENT_ZERO_REFRESH";
    static constexpr const char* EVENT_TASK_TIP = "EVENT_TASK_TIP";
    static constexpr const char* EVENT_CLOSE_AUTOAIM = "EVENT_CLOSE_AUTOAIM";
    static constexpr const char* EVENT_INIT_GUIDE_FINISH = "EVENT_INIT_GUIDE_FINISH";
    static constexpr const char* EVENT_SHAKE_SORT_BAG = "EVENT_SHAKE_SORT_BAG";
    // PAUSE and RESUME form a pair; code that stops something on the first key needs the second to
    // start it again.
    static constexpr const char* EVENT_APPLICATION_PAUSE = "EVENT_APPLICATION_PAUSE";
    static constexpr const char* EVENT_APPLICATION_RESUME = "EVENT_APPLICATION_RESUME";
    static constexpr const char* EVENT_OPERATE_GUN_MODEL_ROTATE = "EVENT_OPERATE_GUN_MODEL_ROTATE";
    static constexpr const char* EVENT_OPERATE_GUN_MODEL_CLICK = "EVENT_OPERATE_GUN_MODEL_CLICK";
    static constexpr const char* EVENT_GET_TASK_REWARD = "EVENT_GET_TASK_REWARD";
    static constexpr const char* EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD = "EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD";
    static constexpr const char* EVENT_GIVEUP_UPGRADE = "EVENT_GIVEUP_UPGRADE";
    static constexpr const char* EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE = "EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE";
    // SHOW and HIDE are separate keys here as well, so whoever raises the first has to raise the
    // second on every way out, early returns included.
    static constexpr const char* EVENT_SHOW_OBSTRUCT_TOUCH = "EVENT_SHOW_OBSTRUCT_TOUCH";
    static constexpr const char* EVENT_HIDE_OBSTRUCT_TOUCH = "EVENT_HIDE_OBSTRUCT_TOUCH";
    // The text repeats the constant's spelling letter for letter, FROME included, so a search for
    // either finds both; keep them the same when renaming.
    static constexpr const char* EVENT_GET_LUCKY_DRAW_TIME_FROME_ZERO = "EVENT_GET_LUCKY_DRAW_TIME_FROME_ZERO";
    static constexpr const char* EVENT_CHANGE_VIEW_GUN_FIRE = "EVENT_CHANGE_VIEW_GUN_FIRE";
    static constexpr const char* EVENT_CHANGE_SELECT_GUN_FIRE = "EVENT_CHANGE_SELECT_GUN_FIRE";
    static constexpr const char* EVENT_RESET_VIEW_GUN_FIRE = "EVENT_RESET_VIEW_GUN_FIRE";
    // Three click keys share the beginning EVENT_CLICK_PENDANT_ITEM_IN_ and are told apart by the
    // view at the end. EQUIPVIEW and CUREQUIPVIEW both end in the same nine letters, so a test on
    // the ending alone would confuse them.
    static constexpr const char* EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW = "EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW";
    static constexpr const char* EVENT_EQUIP_ONE_PENDANT = "EVENT_EQUIP_ONE_PENDANT";
    static constexpr const char* EVENT_SHOW_PENDANT_EQUIP_WORD = "EVENT_SHOW_PENDANT_EQUIP_WORD";
    static constexpr const char* EVENT_HIDE_PENDANT_EQUIP_WORD = "EVENT_HIDE_PENDANT_EQUIP_WORD";
    static constexpr const char* EVENT_SHOW_PENDANT_CAN_COMPOSE = "EVENT_SHOW_PENDANT_CAN_COMPOSE";
    static constexpr const char* EVENT_CLICK_PENDANT_ITEM_IN_COMPOSEVIEW = "EVENT_CLICK_PENDANT_ITEM_IN_COMPOSEVIEW";
    static constexpr const char* EVENT_PENDANT_COMPOSE_SUCCESS = "EVENT_PENDANT_COMPOSE_SUCCESS";
    static constexpr const char* EVENT_GET_NEW_PENDANT = "EVENT_GET_NEW_PENDANT";
    static constexpr const char* EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW = "EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW";

    /// Every name above, in declaration order.
    static const std::vector<std::string_view>& All();
};
