#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class PlayerSimpleData;

/// The server's verdict on its copy of the player record.
enum class ServerCmd : int { OK = 0, NotOK = 1 };

/// The server's copy of the player record, read from a LOGIN reply, and its judgement against
/// the local record (ClientDataManager::SimpleData). Main thread only.
class ServerData {
public:
    enum class JudegResult : int { None = 0, ServerCreate = 1, ServerUpdate = 2 };

    /// Player id given by the server.
    uint32_t Uid = 0;
    /// The server holds no record for this player yet.
    bool IsEmpty = false;
    /// The server's record; after Copy or a takeover, the very object of the local record.
    std::shared_ptr<PlayerSimpleData> SimpleData;
    /// NotOK when the reply's "isDataOk" is the string "false".
    ::ServerCmd ServerCmd = ::ServerCmd::OK;
    /// The server's record outranks a local record it can no longer replace (a higher level, a
    /// fresh local record, or another player's record, met after the proxies took the local
    /// one): nothing is uploaded for the run.
    bool IsHigherThanClient = false;
    /// The server's record lacks fields every complete record has (a fault of its storage or of
    /// something on the way): it replaces nothing, and nothing is sent over it for the run.
    bool IsDamaged = false;
    /// The fields it lacks, for the warning: the first few names and how many in all.
    std::string LackedFields;

    /// Holds a freshly constructed record.
    ServerData();

    /// Reads a LOGIN reply: uid, emptiness (no "CharLevel"), the record with defaults, "isDataOk",
    /// and whether the record lacks fields a complete one has.
    void LoadFromServer(const nlohmann::ordered_json& reply);
    /// Judges the server copy against the local record; a local Uid of 0 takes the server's. A
    /// fresh local record is never merged into a server record: that record is taken instead. A
    /// damaged copy leaves the local record as it is (a fresh one stays fresh) and says why.
    JudegResult Judge();
    /// Merges the local record into the server copy; the local record is untouched.
    bool Merge();
    /// The server copy becomes the local record object itself.
    void Copy();
    /// The server copy as a JSON object (encoded fields refreshed from the live proxies first).
    nlohmann::ordered_json ToJsonData();

    /// The player id of a reply's "data"."uid" (number or decimal text); 0 when absent or not a uint32.
    static uint32_t ReadUid(const nlohmann::ordered_json& data);
};
