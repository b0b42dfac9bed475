/*
 * Turns an expression description into the bytes of an expression file by way of ExpressionDesc_t.
 * The reader fills that from the parsed tree, numbering controllers as weights first name them and
 * looking up the settings of group entries only when the whole tree is read. The writer then puts
 * down header, setting records, their data, the phoneme map, the controller table and the names,
 * patching each offset once its target's place is known. The first fault stops the reading, and
 * its line and reason go back through references shared by both reading stages.
 */
#include "expressioncompile.h"

#include "game_shared/studio/expressionfile.h"
#include "modeldesctree.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The longest setting or controller name kept.
constexpr size_t MAX_EXPRESSION_NAME = 63;
// Phoneme codes a setting may stand for as its viseme: 0 up to this.
constexpr int MAX_EXPRESSION_PHONEME = 4095;

// The controller is held as its index in ExpressionDesc_t::m_Controllers, not by name.
struct ExpressionWeightDesc_t
{
	int m_nController;
	float m_flWeight;
};

struct ExpressionEntryDesc_t
{
	std::string m_Setting; // empty: none
	int m_nWeight;
	// Kept because the setting's name is looked up after the whole tree is read, when a fault must
	// still point at this entry.
	int m_nLine;
};

struct ExpressionSettingDesc_t
{
	std::string m_Name;
	bool m_bGroup = false;
	std::vector<ExpressionWeightDesc_t> m_Weights;
	std::vector<ExpressionEntryDesc_t> m_Entries;
	// Runs parallel to m_Entries: element e is the setting number of entry e, or
	// EXPRESSION_NO_SETTING for an entry without a name. Empty until ResolveEntries has run.
	std::vector<int> m_EntrySettings; // resolved
	int m_nPhoneme = -1;			  // the phoneme it is the viseme of; -1 for none
};

struct ExpressionDesc_t
{
	std::string m_Name;
	std::vector<ExpressionSettingDesc_t> m_Settings;
	// Weights refer to these by position, so the list may only grow at its end while settings are
	// read.
	std::vector<std::string> m_Controllers; // in the order first named
};

// Checks the tree and fills the description. It holds only references, so the description, line
// and reason must outlive it.
class CExpressionDescReader
{
public:
	CExpressionDescReader(ExpressionDesc_t &desc, int &nLine, std::string &reason)
		: m_Desc(desc), m_nLine(nLine), m_Reason(reason)
	{
	}

	bool Read(const ModelDescNode_t &root);

private:
	// Returns false in every case, so that a caller can record the fault and leave in one
	// statement.
	bool Fail(int nLine, const std::string &reason)
	{
		m_nLine = nLine;
		m_Reason = reason;
		return false;
	}
	bool ReadSetting(const ModelDescNode_t &block, bool bGroup);
	bool ReadWeight(const ModelDescNode_t &block, ExpressionSettingDesc_t &setting);
	bool ReadEntry(const ModelDescNode_t &block, ExpressionSettingDesc_t &setting);
	bool ResolveEntries();
	bool CheckName(const ModelDescNode_t &node, const char *pszWhat);
	int ControllerNumber(const std::string &name);
	int SettingNumber(const std::string &name) const;

	ExpressionDesc_t &m_Desc;
	int &m_nLine;
	std::string &m_Reason;
};

// The whole text must be consumed, so "0.5x" fails. An empty text needs its own test, because
// there the end pointer also stands on a terminating zero. strtof sets errno on a range error but
// doesn't clear it on success, hence the reset; isfinite refuses "inf" and "nan", which strtof
// accepts.
bool ParseExpressionFloat(const std::string &text, float &value)
{
	char *pEnd = nullptr;
	errno = 0;
	value = std::strtof(text.c_str(), &pEnd);
	return !text.empty() && pEnd && *pEnd == 0 && errno == 0 && std::isfinite(value);
}

bool ParseExpressionInt(const std::string &text, int &value)
{
	char *pEnd = nullptr;
	errno = 0;
	const long parsed = std::strtol(text.c_str(), &pEnd, 10);
	// long can be wider than int, so a number such as 3000000000 may parse without error and must
	// be stopped before the cast.
	if (text.empty() || !pEnd || *pEnd != 0 || errno != 0 || parsed < INT_MIN || parsed > INT_MAX)
		return false;
	value = static_cast<int>(parsed);
	return true;
}

bool CExpressionDescReader::Read(const ModelDescNode_t &root)
{
	for (const ModelDescNode_t &node : root.m_Children)
	{
		if (strcasecmp(node.m_Key.c_str(), "name") == 0 && !node.m_bBlock)
		{
			if (node.m_Value.empty() || node.m_Value.size() >= EXPRESSION_FILE_NAME_SIZE)
				return Fail(node.m_nLine, "the name must have 1 to 63 characters");
			// A repeated "name" key replaces the earlier one.
			m_Desc.m_Name = node.m_Value;
		}
		else if ((strcasecmp(node.m_Key.c_str(), "setting") == 0 || strcasecmp(node.m_Key.c_str(), "group") == 0) &&
				 node.m_bBlock)
		{
			if (!ReadSetting(node, strcasecmp(node.m_Key.c_str(), "group") == 0))
				return false;
		}
		else
		{
			return Fail(node.m_nLine, "unknown key \"" + node.m_Key + "\"");
		}
	}
	// Has to wait until here: an entry may name a setting written further down.
	return ResolveEntries();
}

bool CExpressionDescReader::CheckName(const ModelDescNode_t &node, const char *pszWhat)
{
	if (node.m_bBlock || node.m_Value.empty() || node.m_Value.size() > MAX_EXPRESSION_NAME)
		return Fail(node.m_nLine, std::string(pszWhat) + " name must have 1 to 63 characters");
	return true;
}

// Builds the setting in a local and appends it only when its block is complete, so the searches
// for duplicates below see just the settings before it.
bool CExpressionDescReader::ReadSetting(const ModelDescNode_t &block, bool bGroup)
{
	ExpressionSettingDesc_t setting;
	setting.m_bGroup = bGroup;
	for (const ModelDescNode_t &node : block.m_Children)
	{
		const char *pszKey = node.m_Key.c_str();
		bool bRead = true;
		if (strcasecmp(pszKey, "name") == 0)
		{
			bRead = CheckName(node, "a setting's");
			setting.m_Name = node.m_Value;
		}
		else if (strcasecmp(pszKey, "phoneme") == 0 && !node.m_bBlock)
		{
			if (!ParseExpressionInt(node.m_Value, setting.m_nPhoneme) || setting.m_nPhoneme < 0 ||
				setting.m_nPhoneme > MAX_EXPRESSION_PHONEME)
				return Fail(node.m_nLine, "a phoneme must be a whole number from 0 to 4095");
			// One phoneme may belong to one setting only; WriteExpressionFile has a single map
			// slot per code, and a second owner would overwrite the first.
			for (const ExpressionSettingDesc_t &other : m_Desc.m_Settings)
			{
				if (other.m_nPhoneme == setting.m_nPhoneme)
					return Fail(node.m_nLine, "phoneme " + node.m_Value + " already has setting \"" + other.m_Name + "\"");
			}
		}
		else if (!bGroup && strcasecmp(pszKey, "weight") == 0 && node.m_bBlock)
			bRead = ReadWeight(node, setting);
		else if (bGroup && strcasecmp(pszKey, "entry") == 0 && node.m_bBlock)
			bRead = ReadEntry(node, setting);
		else
			return Fail(node.m_nLine, "unknown key \"" + node.m_Key + "\" in a " + (bGroup ? "group" : "setting"));
		if (!bRead)
			return false;
	}
	if (setting.m_Name.empty())
		return Fail(block.m_nLine, "a setting without a name");
	// The search ignores case, so "Smile" and "smile" count as the same setting. Groups and plain
	// settings share one set of names.
	if (SettingNumber(setting.m_Name) != -1)
		return Fail(block.m_nLine, "setting \"" + setting.m_Name + "\" is written twice");
	m_Desc.m_Settings.push_back(std::move(setting));
	return true;
}

// Accepts its two keys in either order. The controller gets its number only after the block has
// passed, so a refused weight adds no controller.
bool CExpressionDescReader::ReadWeight(const ModelDescNode_t &block, ExpressionSettingDesc_t &setting)
{
	std::string controller;
	float value = 0.0f;
	// Tells a missing value from a written 0, which is valid.
	bool bValue = false;
	for (const ModelDescNode_t &node : block.m_Children)
	{
		if (strcasecmp(node.m_Key.c_str(), "controller") == 0)
		{
			if (!CheckName(node, "a controller's"))
				return false;
			controller = node.m_Value;
		}
		else if (strcasecmp(node.m_Key.c_str(), "value") == 0 && !node.m_bBlock)
		{
			if (!ParseExpressionFloat(node.m_Value, value))
				return Fail(node.m_nLine, "\"" + node.m_Value + "\" is not a number");
			bValue = true;
		}
		else
		{
			return Fail(node.m_nLine, "unknown key \"" + node.m_Key + "\" in a weight");
		}
	}
	if (controller.empty() || !bValue)
		return Fail(block.m_nLine, "a weight needs a \"controller\" and a \"value\"");
	setting.m_Weights.push_back({ControllerNumber(controller), value});
	return true;
}

// "weight" is required and "setting" optional. CheckName refuses an empty name, so an empty
// m_Setting always means the key was left out.
bool CExpressionDescReader::ReadEntry(const ModelDescNode_t &block, ExpressionSettingDesc_t &setting)
{
	ExpressionEntryDesc_t entry{"", 0, block.m_nLine};
	bool bWeight = false;
	for (const ModelDescNode_t &node : block.m_Children)
	{
		if (strcasecmp(node.m_Key.c_str(), "setting") == 0)
		{
			if (!CheckName(node, "an entry's setting"))
				return false;
			entry.m_Setting = node.m_Value;
		}
		else if (strcasecmp(node.m_Key.c_str(), "weight") == 0 && !node.m_bBlock)
		{
			if (!ParseExpressionInt(node.m_Value, entry.m_nWeight) || entry.m_nWeight < 0)
				return Fail(node.m_nLine, "an entry's weight must be a whole number from 0");
			bWeight = true;
		}
		else
		{
			return Fail(node.m_nLine, "unknown key \"" + node.m_Key + "\" in an entry");
		}
	}
	if (!bWeight)
		return Fail(block.m_nLine, "an entry needs a \"weight\"");
	setting.m_Entries.push_back(entry);
	return true;
}

// Must run once, after all settings are read, as it appends to m_EntrySettings. On a fault the
// lists stay partly filled.
bool CExpressionDescReader::ResolveEntries()
{
	for (ExpressionSettingDesc_t &setting : m_Desc.m_Settings)
	{
		// Wider than int so that the sum can pass the limit and be noticed: two weights of
		// 2000000000 make 4000000000, and the second entry is reported.
		long long total = 0;
		for (const ExpressionEntryDesc_t &entry : setting.m_Entries)
		{
			const int number = entry.m_Setting.empty() ? EXPRESSION_NO_SETTING : SettingNumber(entry.m_Setting);
			// The name is tested too, so that an entry without one can't be taken for a failed
			// search, whatever EXPRESSION_NO_SETTING is.
			if (number == -1 && !entry.m_Setting.empty())
				return Fail(entry.m_nLine, "no setting \"" + entry.m_Setting + "\" in the file");
			total += entry.m_nWeight;
			if (total > INT_MAX)
				return Fail(entry.m_nLine, "the group's weights add up past 2147483647");
			setting.m_EntrySettings.push_back(number);
		}
	}
	return true;
}

// Finds the controller or adds it, ignoring case and keeping the first spelling: "Jaw" followed by
// "jaw" gives one controller, written as "Jaw".
int CExpressionDescReader::ControllerNumber(const std::string &name)
{
	for (size_t i = 0; i < m_Desc.m_Controllers.size(); ++i)
	{
		if (strcasecmp(m_Desc.m_Controllers[i].c_str(), name.c_str()) == 0)
			return static_cast<int>(i);
	}
	m_Desc.m_Controllers.push_back(name);
	return static_cast<int>(m_Desc.m_Controllers.size()) - 1;
}

int CExpressionDescReader::SettingNumber(const std::string &name) const
{
	for (size_t i = 0; i < m_Desc.m_Settings.size(); ++i)
	{
		if (strcasecmp(m_Desc.m_Settings[i].m_Name.c_str(), name.c_str()) == 0)
			return static_cast<int>(i);
	}
	return -1;
}

// Appends 32-bit little-endian values and texts; patches values already written.
class CExpressionFileBytes
{
public:
	int Size() const { return static_cast<int>(m_Bytes.size()); }
	void PutInt(int32_t value) { Put(&value, sizeof(value)); }
	void PutFloat(float value) { Put(&value, sizeof(value)); }
	// The extra byte is the terminating zero.
	void PutText(const std::string &text) { Put(text.c_str(), text.size() + 1); }
	// Overwrites in place without growing the data: the four bytes from at must have been written
	// before.
	void PatchInt(int at, int32_t value) { std::memcpy(m_Bytes.data() + at, &value, sizeof(value)); }
	void Put(const void *pData, size_t size)
	{
		const auto *pBytes = static_cast<const unsigned char *>(pData);
		m_Bytes.insert(m_Bytes.end(), pBytes, pBytes + size);
	}
	std::vector<unsigned char> &Bytes() { return m_Bytes; }

private:
	std::vector<unsigned char> m_Bytes;
};

// Byte offsets within an ExpressionSetting of the two fields that are patched; they must follow
// that struct's layout.
constexpr int SETTING_NAME_FIELD = 0;
constexpr int SETTING_DATA_FIELD = 20;

// Two kinds of offset are written: those in a setting's record count from the start of that
// record, while those in the header and the controller table count from the start of the file.
std::vector<unsigned char> WriteExpressionFile(const ExpressionDesc_t &desc)
{
	ExpressionFileHeader header{};
	std::memcpy(header.m_Signature, EXPRESSION_FILE_SIGNATURE, sizeof(header.m_Signature));
	header.m_nVersion = EXPRESSION_FILE_VERSION;
	// The header starts zeroed and the copy leaves its last byte alone, so the name stays
	// terminated.
	std::strncpy(header.m_szName, desc.m_Name.c_str(), sizeof(header.m_szName) - 1);
	header.m_nSettings = static_cast<int32_t>(desc.m_Settings.size());
	header.m_nSettingOffset = sizeof(ExpressionFileHeader);
	header.m_nControllers = static_cast<int32_t>(desc.m_Controllers.size());

	CExpressionFileBytes out;
	out.Put(&header, sizeof(header));
	// All records go out before any data, because recordAt finds them as one unbroken array right
	// after the header.
	for (const ExpressionSettingDesc_t &setting : desc.m_Settings)
	{
		ExpressionSetting record{};
		record.m_nKind = setting.m_bGroup ? EXPRESSION_KIND_GROUP : EXPRESSION_KIND_PLAIN;
		record.m_nCount = static_cast<int32_t>(setting.m_bGroup ? setting.m_Entries.size() : setting.m_Weights.size());
		out.Put(&record, sizeof(record));
	}
	auto recordAt = [&](size_t i) { return header.m_nSettingOffset + static_cast<int>(i * sizeof(ExpressionSetting)); };
	for (size_t i = 0; i < desc.m_Settings.size(); ++i)
	{
		const ExpressionSettingDesc_t &setting = desc.m_Settings[i];
		// Patched before the data is appended, while the size is still the data's start. With a
		// record at 200 and data starting at 500, the field gets 300.
		out.PatchInt(recordAt(i) + SETTING_DATA_FIELD, out.Size() - recordAt(i));
		for (const ExpressionWeightDesc_t &weight : setting.m_Weights)
		{
			out.PutInt(weight.m_nController);
			out.PutFloat(weight.m_flWeight);
			out.PutInt(0);
		}
		for (size_t e = 0; e < setting.m_Entries.size(); ++e)
		{
			out.PutInt(setting.m_EntrySettings[e]);
			out.PutInt(setting.m_Entries[e].m_nWeight);
		}
	}
	// The map reaches up to the highest phoneme used. Codes 97 and 101 give 102 slots, 100 of them
	// EXPRESSION_NO_SETTING. Settings without a phoneme hold -1 and add 0, so with none at all the
	// map is left out and its header fields stay zero.
	int phonemes = 0;
	for (const ExpressionSettingDesc_t &setting : desc.m_Settings)
		phonemes = std::max(phonemes, setting.m_nPhoneme + 1);
	if (phonemes > 0)
	{
		out.PatchInt(offsetof(ExpressionFileHeader, m_nPhonemeMapCount), phonemes);
		out.PatchInt(offsetof(ExpressionFileHeader, m_nPhonemeMapOffset), out.Size());
		std::vector<int32_t> map(static_cast<size_t>(phonemes), EXPRESSION_NO_SETTING);
		for (size_t i = 0; i < desc.m_Settings.size(); ++i)
		{
			if (desc.m_Settings[i].m_nPhoneme >= 0)
				map[static_cast<size_t>(desc.m_Settings[i].m_nPhoneme)] = static_cast<int32_t>(i);
		}
		for (int32_t setting : map)
			out.PutInt(setting);
	}
	const int controllerTable = out.Size();
	out.PatchInt(offsetof(ExpressionFileHeader, m_nControllerOffset), controllerTable);
	// Reserves one slot per controller; the names' places are known only when they are written
	// below.
	for (size_t i = 0; i < desc.m_Controllers.size(); ++i)
		out.PutInt(0);
	for (size_t i = 0; i < desc.m_Settings.size(); ++i)
	{
		out.PatchInt(recordAt(i) + SETTING_NAME_FIELD, out.Size() - recordAt(i));
		out.PutText(desc.m_Settings[i].m_Name);
	}
	for (size_t i = 0; i < desc.m_Controllers.size(); ++i)
	{
		out.PatchInt(controllerTable + static_cast<int>(4 * i), out.Size());
		out.PutText(desc.m_Controllers[i]);
	}
	// Comes last so that the length covers everything appended.
	out.PatchInt(offsetof(ExpressionFileHeader, m_nLength), out.Size());
	// Bytes() gives a reference to the member, so without the move the whole vector would be
	// copied.
	return std::move(out.Bytes());
}

// Cuts at the last dot only: "faces/smile.v2.txt" becomes "smile.v2". The result is shortened to
// leave room for the header field's terminating zero.
std::string DefaultExpressionName(const std::string &fileName)
{
	const size_t nSlash = fileName.find_last_of("/\\");
	std::string name = nSlash == std::string::npos ? fileName : fileName.substr(nSlash + 1);
	const size_t nDot = name.rfind('.');
	if (nDot != std::string::npos)
		name.erase(nDot);
	return name.substr(0, EXPRESSION_FILE_NAME_SIZE - 1);
}
} // namespace

bool CompileExpressionDescription(std::string_view text, const std::string &fileName,
								  std::vector<unsigned char> &bytes, std::string &error)
{
	ModelDescNode_t root;
	ExpressionDesc_t desc;
	int nLine = 0;
	std::string reason;
	// The second stage runs only if the first succeeded, so line and reason belong to one fault.
	// bytes is left untouched on failure.
	if (!ReadModelDescTree(text, root, nLine, reason) || !CExpressionDescReader(desc, nLine, reason).Read(root))
	{
		error = fileName + ":" + std::to_string(nLine) + ": " + reason;
		return false;
	}
	if (desc.m_Name.empty())
		desc.m_Name = DefaultExpressionName(fileName);
	bytes = WriteExpressionFile(desc);
	return true;
}
