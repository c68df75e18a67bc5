#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Decimal;

// Number texts in the invariant culture ("." decimal point, "," grouping, "E+XX" exponents,
// "NaN", "Infinity", "-Infinity"), as the game's records, requests and screens expect them.
// Formats round half away from zero after cutting a double to 15 and a float to 7 significant
// digits (so 1.005.ToString("F2") is "1.01").
//
// Supported format texts (an empty format is the default text):
//   standard: G, Gn, R, Fn, Nn, En, Dn (integers), Xn/xn (integers); n is 0-99
//   custom:   '0' and '#' digit places, one '.', ',' grouping (between digit places), other
//             characters copied ("0.00", "0.##", "00", "x0"); no sections or percent.
// An unknown or malformed format gives the format text itself.

/// Default text of a float: 7 significant digits ("0.3333333", "1.677722E+07").
std::string FloatToString(float value);
/// Float with a format ("R", "F1", "0.##", "G9", ...).
std::string FloatToString(float value, std::string_view format);
/// Default text of a double: 15 significant digits ("0.666666666666667", "1E+15").
std::string DoubleToString(double value);
/// Double with a format ("R", "G15", "G17", "F2", "0.0", "N0", ...).
std::string DoubleToString(double value, std::string_view format);
/// The double text of records and request bodies: shortest digits that read back to the same
/// value, ".0" appended to whole values ("7.0", "0.1", "1E+15" becomes "1E+15"); NaN and the
/// infinities give "NaN", "Infinity", "-Infinity".
std::string DoubleToJsonText(double value);

/// Integers with a format ("", "D2", "N0", "00", "X", "0.00", ...). The 32-bit overloads matter
/// for "X" of negative values (FFFFFFFF vs FFFFFFFFFFFFFFFF).
std::string Int32ToString(int32_t value, std::string_view format = {});
std::string UInt32ToString(uint32_t value, std::string_view format = {});
std::string Int64ToString(int64_t value, std::string_view format = {});
std::string UInt64ToString(uint64_t value, std::string_view format = {});

/// Decimal with a format ("" or "G": the plain text with its scale; "N0", "N2", "F2", "0.00").
std::string DecimalToString(const Decimal& value, std::string_view format = {});

/// Formats a plain decimal number text ("-123.4500", no exponent) with the rules above; the
/// digits are exact, so no 15/7-digit cut applies. Malformed input gives the format text.
std::string FormatDecimalText(std::string_view plainText, std::string_view format);

}  // namespace engine
