#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "framework/services/SingleManger.h"

class PlayerSimpleData;

/// Owner of the player record and of "player.data", plus the login token and account time.
class ClientDataManager : public SingleManger<ClientDataManager> {
public:
    static constexpr const char* FileName = "player.data";
    static constexpr const char* RootKey = "PlayerData";
    /// Wrapper key beside RootKey marking a record that has not been judged against a server copy yet.
    static constexpr const char* FreshKey = "Fresh";
    /// Wrapper key beside RootKey: the uid the record had before a server that held no record
    /// for it gave it the present one.
    static constexpr const char* UidBeforeKey = "UidBefore";
    /// Wrapper key beside RootKey: the uid a server that held no record for the device gave it.
    static constexpr const char* UidGivenKey = "UidGiven";

    /// The player record; null until loaded, created or taken from the server.
    std::shared_ptr<PlayerSimpleData> SimpleData;
    /// Account creation time from the login reply ("" until login).
    std::string ctime;
    /// Token of the current login ("" until login).
    std::string token;
    /// The held record was made new because nothing could be read (no save, an unreadable one,
    /// no usable save key, another player's record) and has not met a server copy yet. Such a
    /// record never replaces a server copy: where the server has one, that copy is taken. Kept
    /// in "player.data" until the first judgement clears it.
    bool IsFresh = false;
    /// The uid the held record had before a server that held no record for the device gave it
    /// the present one (a failover to an empty copy, a restored backup); 0 when it has its own.
    /// The record returns to that uid at the next login that finds the record there. Kept in
    /// "player.data".
    uint32_t UidBefore = 0;
    /// The uid a server that held no record for the device gave the held record: that server's
    /// record under it is this record's copy there (made from it), not another player's. Kept in
    /// "player.data".
    uint32_t UidGiven = 0;

    /// Reads "player.data", then starts the device record.
    void Init() override;
    using SingleManger<ClientDataManager>::Init;
    void Uninit() override {}

    /// True when a player record is held.
    bool IsDataValid() const { return SimpleData != nullptr; }
    /// Reads "player.data"; none held when it is missing. An unreadable file (not JSON, no
    /// wrapper, past the read limit) is moved aside as "player.data.bad" (numbered when one
    /// exists) and none is held. Without a usable save key nothing is read or moved.
    void LoadClientData();
    /// Replaces the held record by a new one with every default.
    void InitNewPlayer();
    /// Builds a record from an object: fields whose key is missing or null get their default.
    static void InitDefaultFields(const nlohmann::ordered_json& obj, PlayerSimpleData& rec);
    /// Writes "player.data" (indented, scrambled, atomically); false when the write failed.
    bool SaveClientData();
    /// As SaveClientData, but writes nothing when the text is the one this run wrote last (the
    /// periodic save); true when the file holds the record.
    bool SaveClientDataIfChanged();
    /// New player: new record (marked fresh) and new device record, both written at once.
    void CreateClientData();
    /// Writes the held record beside the save as "player.data.uid-<its Uid>" (numbered when that
    /// name is taken) before another replaces it (another player's record, or a fresh one giving
    /// way to the server's copy); false when there is none or the write failed.
    bool KeepRecordAside();
    /// The held record has been judged against a server copy: it is no longer fresh.
    void MarkJudged();
    /// The held record, played, takes the uid of a server that holds no record for the device;
    /// the uid it leaves is kept (the first one, over several such servers) and all is written.
    void MoveToUidOfEmptyServer(uint32_t uid);
    /// When the held record took its uid from a server without its record and `server` (a login's
    /// copy under `uid`) is that record, the held one returns to `uid`, keeps its progress and the
    /// larger lifetime counts, and is written; true then.
    bool ReturnToOwnUid(uint32_t uid, const PlayerSimpleData& server);
    /// When `uid` is the one a server without the record once gave the held record, and that
    /// server now holds a record under it (the copy made from this one), the held record takes
    /// that uid again as it did then and is written; true then.
    bool MoveToGivenUid(uint32_t uid);
    /// Takes the server copy from the login reply's "data", holds it (not fresh) and writes it; a
    /// held record that is not fresh passes on its lifetime counts where they are larger.
    void LoadFromServer(const nlohmann::ordered_json& reply);

    /// Forgets the record and login state (tests and the reload sequence).
    void Reset();

private:
    std::string SavedText() const;
    // The text of the last successful write of "player.data" in this run ("" before one).
    std::string mLastSaved;
};
