/*
 * Gathers the text keys of battle events, apart from the application-wide ones. No text here
 * equals one in EventName, so both sets can be used as keys side by side; a new name has to keep
 * it that way. Unlike EventName::All(), All() here returns the vector by value, so each call hands
 * out a list of its own, and a caller that loops over it often should keep the result.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Event names of the battle; each value equals its own name.
class GameEvent {
public:
    static constexpr const char* PREVIEW_WEAPON = "PREVIEW_WEAPON";
    static constexpr const char* GAME_START = "GAME_START";
    static constexpr const char* GAME_SCENE_LOADED = "GAME_SCENE_LOADED";
    static constexpr const char* GAME_SET_OPTION = "GAME_SET_OPTION";
    static constexpr const char* GAME_PAUSE = "GAME_PAUSE";
    // This text is also the tail of SUB_LEVEL_FINISH, so a substring search for it finds both;
    // compare whole texts.
    static constexpr const char* LEVEL_FINISH = "LEVEL_FINISH";
    static constexpr const char* SUB_LEVEL_BEGIN = "SUB_LEVEL_BEGIN";
    static constexpr const char* SUB_LEVEL_FINISH = "SUB_LEVEL_FINISH";
    static constexpr const char* TARGET_DESTROY = "TARGET_DESTROY";
    // GAME_FAILED is the beginning of GAME_FAILED_FAIL_TARGET, and the two are distinct keys:
    // handling one does not cover the other.
    static constexpr const char* GAME_FAILED = "GAME_FAILED";
    static constexpr const char* GAME_FAILED_FAIL_TARGET = "GAME_FAILED_FAIL_TARGET";
    static constexpr const char* TARGET_GROUP_DESTROY = "TARGET_GROUP_DESTROY";
    static constexpr const char* WEAPON_RELOAD = "WEAPON_RELOAD";
    static constexpr const char* WEAPON_RELOAD_FINISH = "WEAPON_RELOAD_FINISH";
    static constexpr const char* GAME_CONTINUE = "GAME_CONTINUE";
    // GAME_TIME, GAME_TIME_PAUSE and GAME_PAUSE are three different keys with overlapping words;
    // check which one is meant before reusing a handler.
    static constexpr const char* GAME_TIME = "GAME_TIME";
    static constexpr const char* GAME_TIME_PAUSE = "GAME_TIME_PAUSE";
    static constexpr const char* GAME_SCORE = "GAME_SCORE";
    static constexpr const char* START_TARGET_BONUS = "START_TARGET_BONUS";
    static constexpr const char* DESTROY_TARGET_BONUS = "DESTROY_TARGET_BONUS";
    static constexpr const char* DESTROY_TARGET_BOSS = "DESTROY_TARGET_BOSS";
    static constexpr const char* DESTROY_TARGET_NORMAL = "DESTROY_TARGET_NORMAL";
    static constexpr const char* HIT_FAIL_GAME_TARGET = "HIT_FAIL_GAME_TARGET";
    static constexpr const char* DESTROY_TARGET_BOX = "DESTROY_TARGET_BOX";
    static constexpr const char* PREPARE_TARGET_BOSS = "PREPARE_TARGET_BOSS";
    static constexpr const char* PREPARE_SWITCH_SCENE = "PREPARE_SWITCH_SCENE";
    static constexpr const char* ON_MOUSE_DOWN = "ON_MOUSE_DOWN";
    static constexpr const char* ON_MOUSE_UP = "ON_MOUSE_UP";
    static constexpr const char* GAME_TRAIN_STAGE = "GAME_TRAIN_STAGE";
    static constexpr const char* GAME_TRAIN_SHOW_UI = "GAME_TRAIN_SHOW_UI";
    static constexpr const char* GAME_TRAIN_HIDE_UI = "GAME_TRAIN_HIDE_UI";
    static constexpr const char* GAME_MULTIPLE_HIT = "GAME_MULTIPLE_HIT";
    static constexpr const char* GAME_DESTROY_FAILED_TARGET = "GAME_DESTROY_FAILED_TARGET";

    // Two plain static texts rather than compile-time constants.
    static inline const std::string EVENT_RELOAD_POWERFUL_BULLET = "EVENT_RELOAD_POWERFUL_BULLET";
    // Being std::string objects, these two cannot serve in constant expressions, and a const char*
    // parameter needs c_str(). The text matches the identifier letter for letter, so rename both
    // together.
    static inline const std::string EVENT_CANCLE_REALOD_POWERFUL_BULLET = "EVENT_CANCLE_REALOD_POWERFUL_BULLET";

    /// Every battle event name, the two static texts last.
    static std::vector<std::string_view> All();
};
