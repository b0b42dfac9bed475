// string_t: a pooled text of the running level, held as a pointer-sized value.
// The null value is the empty text; equal pooled texts are the same pointer.
#pragma once

struct string_t
{
	const char *m_pszValue = nullptr;

	bool operator==(const string_t &other) const { return m_pszValue == other.m_pszValue; }
	bool operator!=(const string_t &other) const { return m_pszValue != other.m_pszValue; }
	const char *ToCStr() const { return m_pszValue ? m_pszValue : ""; }
};

constexpr string_t STRING_NONE{};

// The text of a pooled string; "" for the null string.
inline const char *STRING(string_t value)
{
	return value.ToCStr();
}
// Whether the pooled string holds any text; false for the null string.
inline bool HasText(string_t value)
{
	return *value.ToCStr() != '\0';
}
// Wraps a text that is already pooled (or static for the level's length).
inline string_t POOLED_STRING(const char *pszText)
{
	return string_t{pszText};
}
