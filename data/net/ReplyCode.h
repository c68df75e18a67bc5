#pragma once

#include <string_view>

/// The "code" of a game-server reply, shared by the game and the peer (header only: the peer
/// includes it without linking the game). The peer writes it as a JSON number; the game reads it
/// as the text it arrived as (a number or numeric text).
struct ReplyCode {
    enum Code : int {
        /// Not a reply code: what a code that is no plain whole number reads as.
        kNone = 0,
        kOk = 200,
        /// The login token is unknown or expired: log in again.
        kRelogin = 205,
        kMaintenance = 206,
        kBadRequest = 400,
        kBadSignature = 401,
        /// The timestamp is more than the window from the peer's clock; the reply carries that clock.
        kStaleTimestamp = 403,
        kUnknownCommand = 404,
        /// CREATE over a stored record that already holds "CharLevel": nothing is replaced.
        kRecordExists = 409,
        /// A partial UPLOAD for a player whose record was never created: the record part is not
        /// stored (the device ids are).
        kNoRecord = 412,
        /// The body, or the record it would leave stored, is over its cap.
        kTooLarge = 413,
        /// CREATE or UPLOAD with a key that is not a record field, or a field of the wrong JSON kind;
        /// nothing of the request is stored.
        kBadRecord = 422,
        /// Too many new players from one address lately: try again later.
        kTooManyNewPlayers = 429,
        kServerError = 500,
        /// Too many recent replies are held to answer repeats; try again shortly.
        kBusy = 503,
    };

    /// The code a reply's "code" text names: only its plain decimal form counts ("200", not "0200",
    /// "200.0" or " 200"), so a code matches exactly when its text does. kNone otherwise.
    static constexpr int Of(std::string_view text)
    {
        if (text.empty() || text.size() > 9 || text[0] == '0') return kNone;
        int code = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return kNone;
            code = code * 10 + (c - '0');
        }
        return code;
    }

    /// The code of a reply body the peer wrote, which always opens with it: {"code":N,...}.
    static constexpr int OfBody(std::string_view body)
    {
        constexpr std::string_view kLead = "{\"code\":";
        if (body.substr(0, kLead.size()) != kLead) return kNone;
        body.remove_prefix(kLead.size());
        return Of(body.substr(0, body.find_first_not_of("0123456789")));
    }
};
