/*
 * Turns a parsed reply into a bounded log line and measures its nesting, both with a heap-held
 * stack, so deep input cannot exhaust the call stack. Text writes JSON piece by piece and checks
 * the size between pieces; Depth gives up once past its cap.
 */
#include "data/net/ReplyLog.h"

#include <algorithm>
#include <vector>

#include "engine/data/Json.h"

using engine::Json;

namespace {

struct Frame {
    const Json* node;
    Json::const_iterator it;
    bool first;
    bool isReplyData;  // the reply's own "data" object, whose "token" stays out
};

}  // namespace

std::string ReplyLog::Text(const Json& reply, std::size_t limit)
{
    std::string out;
    std::vector<Frame> stack;
    if (!reply.is_structured()) {
        out += engine::DumpJson(reply);
    } else {
        out += reply.is_object() ? '{' : '[';
        stack.push_back({&reply, reply.cbegin(), true, false});
    }
    while (!stack.empty() && out.size() < limit) {
        Frame& top = stack.back();
        if (top.it == top.node->cend()) {
            out += top.node->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        // Advance before the push below: growing the vector may move the frames and leave `top`
        // dangling.
        const Json::const_iterator at = top.it++;
        const bool inObject = top.node->is_object();
        // Skipped before the comma is written, so leaving the token out never leaves a stray
        // separator.
        if (inObject && top.isReplyData && at.key() == "token") continue;
        if (!top.first) out += ',';
        top.first = false;
        if (inObject) {
            out += engine::DumpJson(Json(at.key()));
            out += ':';
        }
        const Json& value = *at;
        if (value.is_structured()) {
            // A stack of one means the parent is the root, so a "data" object nested deeper keeps
            // its "token".
            const bool isData = stack.size() == 1 && inObject && at.key() == "data" && value.is_object();
            out += value.is_object() ? '{' : '[';
            stack.push_back({&value, value.cbegin(), true, isData});
        } else {
            // A single long string can still pass the limit; the cut below bounds it.
            out += engine::DumpJson(value);
        }
    }
    // Open frames mean the walk stopped early, even when the text is exactly `limit` long.
    if (out.size() > limit || !stack.empty()) {
        std::size_t cut = std::min(limit, out.size());
        // Cut on a character boundary so the log line stays valid UTF-8.
        while (cut > 0 && cut < out.size() && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        out += "...";
    }
    return out;
}

std::size_t ReplyLog::Depth(const Json& node, std::size_t cap)
{
    if (!node.is_structured()) return 0;
    std::size_t deepest = 1;
    std::vector<std::pair<const Json*, std::size_t>> pending{{&node, 1}};
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (depth > deepest) deepest = depth;
        // Children are one level below their parent, so this returns cap + 1: 129 for a cap of
        // 128.
        if (deepest > cap) return deepest;
        for (const Json& child : *current) {
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}
