/*
 * Parses one text frame from a page into a DoModal request, an acknowledgement or a reason for
 * refusing it. The text is size-checked before parsing, must be a JSON object whose "type" selects
 * the shape, and must carry exactly that shape's keys with integral numbers in range. The first
 * failed check decides the returned reason.
 */
#include "control/bridge/PageMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <cmath>
#include <limits>

namespace zel::bridge {

namespace {

// An integer JSON number within [low, high] (JSON numbers are doubles: 2.5, 1e300 and
// strings are refused).
bool integerIn(const QJsonValue &value, double low, double high, double &out) {
    if (!value.isDouble()) return false;
    const double v = value.toDouble();
    // isfinite comes first so that infinities and NaN never reach the floor comparison, which
    // refuses fractions.
    if (!std::isfinite(v) || std::floor(v) != v || v < low || v > high) return false;
    out = v;
    return true;
}

bool keysAre(const QJsonObject &object, const QStringList &keys) {
    // Equal size plus every listed key present means no extra keys, so
    // {"type":"ack","seq":1,"x":0} is refused.
    if (object.size() != keys.size()) return false;
    for (const QString &key : keys)
        if (!object.contains(key)) return false;
    return true;
}

}  // namespace

PageMessage parsePageMessage(std::string_view text) {
    // The length is checked on the raw bytes, so an oversized message costs no JSON work.
    if (text.size() > kMaxPageMessage)
        return MalformedMessage{"message longer than " + std::to_string(kMaxPageMessage) + " bytes"};
    QJsonParseError parseError;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), qsizetype(text.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return MalformedMessage{"not JSON: " + parseError.errorString().toStdString()};
    if (!doc.isObject()) return MalformedMessage{"not a JSON object"};
    const QJsonObject object = doc.object();
    const QJsonValue type = object.value("type");
    if (!type.isString()) return MalformedMessage{"no \"type\" text"};

    // Both int32 limits are exact as doubles, so a value in range converts to int32_t without
    // loss.
    constexpr double int32Low = std::numeric_limits<int32_t>::min();
    constexpr double int32High = std::numeric_limits<int32_t>::max();
    if (type.toString() == "DoModal") {
        if (!keysAre(object, {"type", "a", "b"})) return MalformedMessage{"DoModal takes exactly \"a\" and \"b\""};
        double a = 0, b = 0;
        if (!integerIn(object.value("a"), int32Low, int32High, a) ||
            !integerIn(object.value("b"), int32Low, int32High, b))
            return MalformedMessage{"DoModal: \"a\" and \"b\" must be 32-bit integers"};
        return DoModalRequest{int32_t(a), int32_t(b)};
    }
    if (type.toString() == "ack") {
        if (!keysAre(object, {"type", "seq"})) return MalformedMessage{"ack takes exactly \"seq\""};
        double seq = 0;
        // The upper bound is 2^53 - 1, the largest integer a double holds exactly, so the cast to
        // uint64_t loses nothing.
        if (!integerIn(object.value("seq"), 1, 9007199254740991.0, seq))
            return MalformedMessage{"ack: \"seq\" must be a positive integer"};
        return Acknowledgement{uint64_t(seq)};
    }
    // The echoed type is cut to 40 characters so the reason stays short whatever the page sent.
    return MalformedMessage{"unknown message type \"" + type.toString().left(40).toStdString() + "\""};
}

}  // namespace zel::bridge
