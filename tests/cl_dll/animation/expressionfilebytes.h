// The bytes of small expression files for tests: named settings (plain ones
// with weights, groups with entries and a stored pick), the file's controller
// names and its phoneme map.
#pragma once

#include "game_shared/studio/expressionfile.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace expressiontest
{
// One setting to be written. With m_bGroup set its m_Entries are written and m_Weights is ignored;
// otherwise the reverse.
struct SettingBytes_t
{
	SettingBytes_t(std::string name, std::vector<std::pair<int, float>> weights = {})
		: m_Name(std::move(name)), m_Weights(std::move(weights))
	{
	}

	std::string m_Name;
	// (local controller, weight) of a plain setting.
	std::vector<std::pair<int, float>> m_Weights;
	// A group: (setting or -1, chance) entries and the entry picked.
	bool m_bGroup = false;
	std::vector<std::pair<int, int>> m_Entries;
	int m_nPicked = 0;
};

// Writes header, setting records, each setting's data, phoneme map, controller name offsets and
// names in that order. Room for the header and records is reserved first and filled last, since
// their offsets are known only once the rest is placed.
inline std::vector<unsigned char> ExpressionFileBytes(const std::vector<std::string> &controllers,
													  const std::vector<SettingBytes_t> &settings,
													  const std::vector<int> &phonemeMap)
{
	std::vector<unsigned char> bytes(sizeof(ExpressionFileHeader) + sizeof(ExpressionSetting) * settings.size());
	// Appends the bytes and returns the offset where they begin; an offset stays valid when the
	// vector reallocates, where a pointer would not.
	auto put = [&bytes](const void *pData, size_t size) {
		const auto *p = static_cast<const unsigned char *>(pData);
		const int at = static_cast<int>(bytes.size());
		bytes.insert(bytes.end(), p, p + size);
		return at;
	};
	auto putInt = [&put](int32_t value) { return put(&value, sizeof(value)); };
	auto patch = [&bytes](size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, sizeof(value)); };
	std::vector<ExpressionSetting> records(settings.size());
	const size_t settingOffset = sizeof(ExpressionFileHeader);
	for (size_t i = 0; i < settings.size(); ++i)
	{
		const int record = static_cast<int>(settingOffset + i * sizeof(ExpressionSetting));
		ExpressionSetting &setting = records[i];
		setting.m_nKind = settings[i].m_bGroup ? EXPRESSION_KIND_GROUP : EXPRESSION_KIND_PLAIN;
		setting.m_nPicked = settings[i].m_nPicked;
		// Counted from the record's own start, not the file's. With two settings, the first's data
		// lies two record sizes on; if that data is one weight of 12 bytes, the second's lies one
		// record size plus 12 on.
		setting.m_nDataOffset = static_cast<int>(bytes.size()) - record;
		if (settings[i].m_bGroup)
		{
			setting.m_nCount = static_cast<int>(settings[i].m_Entries.size());
			for (const auto &[number, chance] : settings[i].m_Entries)
			{
				putInt(number);
				putInt(chance);
			}
		}
		else
		{
			setting.m_nCount = static_cast<int>(settings[i].m_Weights.size());
			for (const auto &[controller, weight] : settings[i].m_Weights)
			{
				putInt(controller);
				put(&weight, sizeof(weight));
				// A third word completes each weight, making it 12 bytes against the 8 of a
				// group's entry.
				putInt(0);
			}
		}
	}
	const int mapOffset = static_cast<int>(bytes.size());
	for (int entry : phonemeMap)
		putInt(entry);
	const int controllerOffset = static_cast<int>(bytes.size());
	// Empty slots, one for each controller, patched below once the names have been placed.
	for (size_t i = 0; i < controllers.size(); ++i)
		putInt(0);
	for (size_t i = 0; i < settings.size(); ++i)
	{
		const int record = static_cast<int>(settingOffset + i * sizeof(ExpressionSetting));
		records[i].m_nNameOffset = put(settings[i].m_Name.c_str(), settings[i].m_Name.size() + 1) - record;
	}
	// Controller name offsets count from the start of the file, unlike the settings' name offsets.
	// The name is appended before patch reads bytes.data(), so a reallocation does no harm.
	for (size_t i = 0; i < controllers.size(); ++i)
		patch(controllerOffset + 4 * i, put(controllers[i].c_str(), controllers[i].size() + 1));
	// Pads to a multiple of 4 before the length is taken, so the header's length includes the
	// padding.
	while (bytes.size() % 4)
		bytes.push_back(0);
	for (size_t i = 0; i < records.size(); ++i)
		std::memcpy(bytes.data() + settingOffset + i * sizeof(ExpressionSetting), &records[i], sizeof(ExpressionSetting));
	ExpressionFileHeader header{};
	std::memcpy(header.m_Signature, EXPRESSION_FILE_SIGNATURE, sizeof(header.m_Signature));
	header.m_nVersion = EXPRESSION_FILE_VERSION;
	header.m_nLength = static_cast<int32_t>(bytes.size());
	header.m_nSettings = static_cast<int32_t>(settings.size());
	header.m_nSettingOffset = static_cast<int32_t>(settingOffset);
	header.m_nPhonemeMapCount = static_cast<int32_t>(phonemeMap.size());
	header.m_nPhonemeMapOffset = mapOffset;
	header.m_nControllers = static_cast<int32_t>(controllers.size());
	header.m_nControllerOffset = controllerOffset;
	std::memcpy(bytes.data(), &header, sizeof(header));
	return bytes;
}
} // namespace expressiontest
