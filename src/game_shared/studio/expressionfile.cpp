/*
 * Reads expression settings, weights, group entries, the phoneme map and controller names straight
 * out of a file image, and checks such an image beforehand. The view turns stored offsets into
 * pointers and tests only the numbers its callers pass in, so it relies on ValidateExpressionFile
 * having accepted the image. The checker copies the header first and then tests the controllers,
 * the phoneme map and each setting against its counts. It stops at the first failure, whose
 * description goes into the caller's string.
 */
#include "game_shared/studio/expressionfile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>

ExpressionSetting *CExpressionFileView::Setting(int index) const
{
	if (index < 0 || index >= SettingCount())
		return nullptr;
	return reinterpret_cast<ExpressionSetting *>(m_pBytes + Header().m_nSettingOffset) + index;
}

int CExpressionFileView::FindSetting(const char *pszName) const
{
	// A null name skips the loop altogether and ends in -1.
	for (int i = 0; pszName && i < SettingCount(); ++i)
	{
		if (strcasecmp(Setting(i)->Name(), pszName) == 0)
			return i;
	}
	return -1;
}

const ExpressionWeight *CExpressionFileView::Weights(const ExpressionSetting &setting) const
{
	if (setting.IsGroup())
		return nullptr;
	// The data offset counts from the record itself, so the setting must be the record inside the
	// image; a copy of it on the stack would give a wrong address.
	return reinterpret_cast<const ExpressionWeight *>(reinterpret_cast<const unsigned char *>(&setting) +
													  setting.m_nDataOffset);
}

const ExpressionGroupEntry *CExpressionFileView::Entries(const ExpressionSetting &setting) const
{
	if (!setting.IsGroup())
		return nullptr;
	return reinterpret_cast<const ExpressionGroupEntry *>(reinterpret_cast<const unsigned char *>(&setting) +
														  setting.m_nDataOffset);
}

bool CExpressionFileView::SettingWeight(int setting, int weight, int &controller, float &value) const
{
	const ExpressionSetting *pSetting = Setting(setting);
	// On failure controller and value keep what the caller had in them. Weights cannot return null
	// below, because groups are turned away here.
	if (!pSetting || pSetting->IsGroup() || weight < 0 || weight >= pSetting->m_nCount)
		return false;
	const ExpressionWeight &record = Weights(*pSetting)[weight];
	controller = record.m_nController;
	value = record.m_flWeight;
	return true;
}

int CExpressionFileView::SettingForPhoneme(int code) const
{
	if (code < 0 || code >= Header().m_nPhonemeMapCount)
		return -1;
	int32_t setting = -1;
	// The map holds four bytes per phoneme code, so code 3 is read 12 bytes past the map's start.
	// A stored -1 passes through as no setting.
	std::memcpy(&setting, m_pBytes + Header().m_nPhonemeMapOffset + 4 * static_cast<size_t>(code), sizeof(setting));
	return setting;
}

const char *CExpressionFileView::ControllerName(int index) const
{
	if (index < 0 || index >= ControllerCount())
		return nullptr;
	int32_t nameOffset = 0;
	std::memcpy(&nameOffset, m_pBytes + Header().m_nControllerOffset + 4 * static_cast<size_t>(index),
				sizeof(nameOffset));
	// Controller name offsets count from the start of the image, unlike a setting's name offset,
	// which counts from its own record.
	return reinterpret_cast<const char *>(m_pBytes + nameOffset);
}

namespace
{
// Checks offsets and records of one image; every read goes through Read, which
// copies, so nothing is read before its range is known to lie in the image.
class CExpressionFileChecker
{
public:
	// The checker keeps references to the caller's bytes and string, so both must outlive it.
	CExpressionFileChecker(const unsigned char *pBytes, size_t size, std::string &reason)
		: m_pBytes(pBytes), m_nSize(static_cast<int64_t>(size)), m_Reason(reason)
	{
	}

	bool Check();

private:
	template <typename T> T Read(int64_t offset) const
	{
		// Copying avoids any demand on the address's alignment, but the range is not tested here:
		// callers must have proved it with Holds or a size check.
		T value;
		std::memcpy(&value, m_pBytes + offset, sizeof(T));
		return value;
	}
	// count records of the size at the offset, aligned to 4 bytes and inside the image.
	bool Holds(int64_t offset, int64_t count, int64_t recordSize) const
	{
		// Offsets and counts start as 32-bit numbers and are widened to 64 bits, so the product
		// and the sum cannot overflow. In an image of 200 bytes, 4 records of 24 bytes at offset
		// 104 end at exactly 200 and pass, while 5 would end at 224 and fail. A count of 0 passes
		// if the offset itself is aligned and within the image.
		return offset >= 0 && offset % 4 == 0 && count >= 0 && count <= m_nSize &&
			   offset + count * recordSize <= m_nSize;
	}
	// A zero-terminated text starting inside the image ends inside it.
	bool HoldsText(int64_t offset) const
	{
		// The search for the terminator covers only the bytes left after the offset, so an
		// unterminated text fails instead of being read past the end.
		return offset >= 0 && offset < m_nSize &&
			   std::memchr(m_pBytes + offset, 0, static_cast<size_t>(m_nSize - offset)) != nullptr;
	}
	bool Fail(const std::string &reason)
	{
		m_Reason = reason;
		return false;
	}
	bool CheckHeader();
	bool CheckSetting(int index);
	bool CheckWeights(int index, int64_t offset, int count);
	bool CheckEntries(int index, int64_t offset, int count);
	bool CheckControllers();
	bool CheckPhonemeMap();

	const unsigned char *m_pBytes;
	int64_t m_nSize;
	std::string &m_Reason;
	ExpressionFileHeader m_Header{};
};

bool CExpressionFileChecker::Check()
{
	// The header check must come first, since the others read m_Header. Controllers come before
	// the settings, whose weights are tested against the controller count.
	if (!CheckHeader() || !CheckControllers() || !CheckPhonemeMap())
		return false;
	for (int i = 0; i < m_Header.m_nSettings; ++i)
	{
		if (!CheckSetting(i))
			return false;
	}
	return true;
}

bool CExpressionFileChecker::CheckHeader()
{
	// The size is tested before the header is copied, because Read would otherwise run past a
	// shorter image.
	if (m_nSize < static_cast<int64_t>(sizeof(ExpressionFileHeader)))
		return Fail("shorter than its header");
	m_Header = Read<ExpressionFileHeader>(0);
	if (std::memcmp(m_Header.m_Signature, EXPRESSION_FILE_SIGNATURE, sizeof(m_Header.m_Signature)) != 0)
		return Fail("not an expression file");
	if (m_Header.m_nVersion != EXPRESSION_FILE_VERSION)
		return Fail("version " + std::to_string(m_Header.m_nVersion) + ", not " +
					std::to_string(EXPRESSION_FILE_VERSION));
	// The length must match exactly, so both a truncated file and one with extra bytes at its end
	// are refused.
	if (m_Header.m_nLength != m_nSize)
		return Fail("its length field says " + std::to_string(m_Header.m_nLength) + " bytes, the file has " +
					std::to_string(m_nSize));
	if (!Holds(m_Header.m_nSettingOffset, m_Header.m_nSettings, sizeof(ExpressionSetting)))
		return Fail("its setting table lies outside the file");
	return true;
}

bool CExpressionFileChecker::CheckControllers()
{
	if (!Holds(m_Header.m_nControllerOffset, m_Header.m_nControllers, sizeof(int32_t)))
		return Fail("its controller table lies outside the file");
	for (int i = 0; i < m_Header.m_nControllers; ++i)
	{
		const int32_t nameOffset = Read<int32_t>(m_Header.m_nControllerOffset + 4 * static_cast<int64_t>(i));
		// HoldsText has to run first, as it makes the read of the name's first byte valid. An
		// empty name is refused with the same message.
		if (!HoldsText(nameOffset) || m_pBytes[nameOffset] == 0)
			return Fail("controller " + std::to_string(i) + ": its name lies outside the file");
	}
	return true;
}

bool CExpressionFileChecker::CheckPhonemeMap()
{
	// Without a map its offset is never used, so its value is not tested.
	if (m_Header.m_nPhonemeMapCount == 0)
		return true;
	if (!Holds(m_Header.m_nPhonemeMapOffset, m_Header.m_nPhonemeMapCount, sizeof(int32_t)))
		return Fail("its phoneme map lies outside the file");
	for (int i = 0; i < m_Header.m_nPhonemeMapCount; ++i)
	{
		const int32_t setting = Read<int32_t>(m_Header.m_nPhonemeMapOffset + 4 * static_cast<int64_t>(i));
		if (setting < EXPRESSION_NO_SETTING || setting >= m_Header.m_nSettings)
			return Fail("phoneme " + std::to_string(i) + " names setting " + std::to_string(setting) + " of " +
						std::to_string(m_Header.m_nSettings));
	}
	return true;
}

bool CExpressionFileChecker::CheckSetting(int index)
{
	const int64_t record = m_Header.m_nSettingOffset + static_cast<int64_t>(sizeof(ExpressionSetting)) * index;
	const auto setting = Read<ExpressionSetting>(record);
	const std::string where = "setting " + std::to_string(index) + ": ";
	// The offset may be negative, which places the name before the record; only the resulting
	// position has to lie in the image.
	if (!HoldsText(record + setting.m_nNameOffset))
		return Fail(where + "its name lies outside the file");
	// The kind decides how the data is read: entries of 8 bytes for a group, weights of 12 bytes
	// for any other kind.
	const int64_t data = record + setting.m_nDataOffset;
	if (setting.IsGroup())
		return CheckEntries(index, data, setting.m_nCount);
	return CheckWeights(index, data, setting.m_nCount);
}

bool CExpressionFileChecker::CheckWeights(int index, int64_t offset, int count)
{
	const std::string where = "setting " + std::to_string(index) + ": ";
	if (!Holds(offset, count, sizeof(ExpressionWeight)))
		return Fail(where + "its weights lie outside the file");
	for (int i = 0; i < count; ++i)
	{
		const auto weight = Read<ExpressionWeight>(offset + static_cast<int64_t>(sizeof(ExpressionWeight)) * i);
		if (weight.m_nController < 0 || weight.m_nController >= m_Header.m_nControllers)
			return Fail(where + "weight " + std::to_string(i) + " names local controller " +
						std::to_string(weight.m_nController) + " of " + std::to_string(m_Header.m_nControllers));
		// Infinities are refused along with NaN, since either would spoil every sum the weight is
		// added to.
		if (!std::isfinite(weight.m_flWeight))
			return Fail(where + "weight " + std::to_string(i) + " is not a number");
	}
	return true;
}

bool CExpressionFileChecker::CheckEntries(int index, int64_t offset, int count)
{
	const std::string where = "setting " + std::to_string(index) + ": ";
	if (!Holds(offset, count, sizeof(ExpressionGroupEntry)))
		return Fail(where + "its group entries lie outside the file");
	int64_t total = 0;
	for (int i = 0; i < count; ++i)
	{
		const auto entry = Read<ExpressionGroupEntry>(offset + static_cast<int64_t>(sizeof(ExpressionGroupEntry)) * i);
		// An entry may name another group, so settings can form chains; ResolveExpressionSetting
		// follows them and limits their length.
		if (entry.m_nSetting < EXPRESSION_NO_SETTING || entry.m_nSetting >= m_Header.m_nSettings)
			return Fail(where + "entry " + std::to_string(i) + " names setting " + std::to_string(entry.m_nSetting) +
						" of " + std::to_string(m_Header.m_nSettings));
		if (entry.m_nWeight < 0)
			return Fail(where + "entry " + std::to_string(i) + " has a negative weight");
		// The sum is kept in 64 bits and tested after each entry, so it cannot wrap before the
		// test. An image that passes has group totals that fit in an int.
		total += entry.m_nWeight;
		if (total > INT_MAX)
			return Fail(where + "its entry weights add up past " + std::to_string(INT_MAX));
	}
	return true;
}
} // namespace

bool ValidateExpressionFile(const void *pImage, size_t size, std::string &reason)
{
	if (!pImage)
	{
		reason = "no image";
		return false;
	}
	// The reason is written only on failure, so after success it still holds whatever the caller
	// left there.
	return CExpressionFileChecker(static_cast<const unsigned char *>(pImage), size, reason).Check();
}
