#pragma once

#include <string>

/// What the sender reads from the login manager (ServerDB fills it in): the login token sent as
/// "session", the state of the server copy behind the gate, and the background LOGIN that a
/// code-205 reply starts. Without a link the token is empty and no server copy exists.
class NetLoginLink {
public:
    virtual ~NetLoginLink() = default;

    /// The login token of the last successful LOGIN; empty before the first one.
    virtual std::string SessionToken() const = 0;
    /// A server copy of the player record exists.
    virtual bool HasServerData() const = 0;
    /// The server marked its copy not OK ("isDataOk" "false").
    virtual bool IsServerCmdNotOK() const = 0;
    /// The server copy had arrived when the resources finished loading.
    virtual bool IsSeverLoadedInResourceLoaded() const = 0;
    /// The server copy has a higher level than the local record, which it could no longer replace.
    virtual bool IsHigherThanClient() const = 0;
    /// The server copy lacks fields a complete record has: it is kept off the local record, and
    /// the local record off it.
    virtual bool IsServerCopyDamaged() const { return false; }
    /// A reply said 205: logs in again in the background, with no completion, as the pacing of
    /// re-logins allows (at once, after a back-off, or joined to one already on its way).
    virtual void LoadServerDataInBackground() = 0;
    /// A command other than LOGIN was answered with a code other than 205.
    virtual void OnCommandAnswered() {}
};
