/*
 * Forwards file calls to a real file-system module and notes the name and path id of each open, so
 * a test can check which files were asked for. WriteFile and ReadFile go straight to the game
 * directory on disk and so leave no trace in that record. Parse turns text into a tree and Dump
 * turns a tree into one line, which lets tests compare whole trees as strings. The fixture raises
 * the developer level for a test and restores it afterwards.
 */
#include "kvtestsupport.h"

#include "ostrum0/dbg.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kvtest
{
// Relies on m_Module being declared before m_pFileSystem: members are built in that order, and the
// pointer comes from the module.
CRecordingFileSystem::CRecordingFileSystem() : m_pFileSystem(m_Module.Get())
{
}

// Missing parent directories are created, so a name may hold a path. The temporary stream closes
// at the end of its statement, so the contents are on disk on return.
void CRecordingFileSystem::WriteFile(const std::string &name, const std::string &contents) const
{
	std::filesystem::path path = m_Module.GameDir() / name;
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << contents;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string CRecordingFileSystem::ReadFile(const std::string &name) const
{
	std::ifstream in(m_Module.GameDir() / name, std::ios::binary);
	std::stringstream contents;
	contents << in.rdbuf();
	return contents.str();
}

int CRecordingFileSystem::Read(void *pOutput, int size, FileHandle_t file)
{
	return m_pFileSystem->Read(pOutput, size, file);
}

int CRecordingFileSystem::Write(const void *pInput, int size, FileHandle_t file)
{
	return m_pFileSystem->Write(pInput, size, file);
}

FileHandle_t CRecordingFileSystem::Open(const char *pFileName, const char *pOptions, const char *pPathID)
{
	// Noted before the module tries the open, so failed opens are listed too. A null path id
	// leaves nothing after the bar, as in "a.txt|".
	m_Opened.push_back(std::string(pFileName) + "|" + (pPathID ? pPathID : ""));
	return m_pFileSystem->Open(pFileName, pOptions, pPathID);
}

void CRecordingFileSystem::Close(FileHandle_t file)
{
	m_pFileSystem->Close(file);
}

void CRecordingFileSystem::Seek(FileHandle_t file, int64_t pos, FileSystemSeek_t seekType)
{
	m_pFileSystem->Seek(file, pos, seekType);
}

int64_t CRecordingFileSystem::Tell(FileHandle_t file)
{
	return m_pFileSystem->Tell(file);
}

int64_t CRecordingFileSystem::Size(FileHandle_t file)
{
	return m_pFileSystem->Size(file);
}

int64_t CRecordingFileSystem::Size(const char *pFileName, const char *pPathID)
{
	return m_pFileSystem->Size(pFileName, pPathID);
}

void CRecordingFileSystem::Flush(FileHandle_t file)
{
	m_pFileSystem->Flush(file);
}

bool CRecordingFileSystem::FileExists(const char *pFileName, const char *pPathID)
{
	return m_pFileSystem->FileExists(pFileName, pPathID);
}

long CRecordingFileSystem::GetFileTime(const char *pFileName, const char *pPathID)
{
	return m_pFileSystem->GetFileTime(pFileName, pPathID);
}

namespace
{
void DumpNode(const KeyValues *pKey, std::string &out)
{
	KeyValues *pMutable = const_cast<KeyValues *>(pKey);
	out += pKey->GetName();
	// Children come before any value: a node that has subkeys is written as a block whatever its
	// value type.
	if (pKey->GetFirstSubKey() || pMutable->GetValueType() == KeyValues::TYPE_NONE)
	{
		out += "{";
		for (const KeyValues *pChild = pKey->GetFirstSubKey(); pChild; pChild = pChild->GetNextKey())
		{
			DumpNode(pChild, out);
			if (pChild->GetNextKey())
				out += ",";
		}
		out += "}";
		return;
	}

	char text[64];
	switch (pMutable->GetValueType())
	{
	case KeyValues::TYPE_STRING:
		out.append("=\"").append(pMutable->GetString()).append("\"");
		break;
	case KeyValues::TYPE_INT:
		out.append("=").append(std::to_string(pMutable->GetInt())).append("i");
		break;
	case KeyValues::TYPE_FLOAT:
		// %g keeps six significant digits, so floats that differ only beyond that look the same in
		// a dump.
		snprintf(text, sizeof(text), "=%gf", pMutable->GetFloat());
		out += text;
		break;
	case KeyValues::TYPE_WSTRING:
		out += "=w";
		break;
	case KeyValues::TYPE_COLOR:
	{
		Color color = pMutable->GetColor();
		snprintf(text, sizeof(text), "=%d.%d.%d.%dc", color.r(), color.g(), color.b(), color.a());
		out += text;
		break;
	}
	// Only the type is marked, since an address would change from run to run.
	case KeyValues::TYPE_POINTER:
		out += "=p";
		break;
	default:
		break;
	}
}
} // namespace

// Starts at the given node and follows its later peers; a null pointer gives an empty string.
std::string Dump(const KeyValues *pKeys)
{
	std::string out;
	for (const KeyValues *pKey = pKeys; pKey; pKey = pKey->GetNextKey())
	{
		if (pKey != pKeys)
			out += " | ";
		DumpNode(pKey, out);
	}
	return out;
}

KeyValues *Parse(const std::string &text, bool bEscapes, const char *resourceName)
{
	KeyValues *pKeys = new KeyValues("root");
	// Must come before the load, which is when the text is read. The first key of the text then
	// replaces the name "root".
	pKeys->SetEscapesEnabled(bEscapes);
	pKeys->LoadFromBuffer(resourceName, text.c_str());
	return pKeys;
}

void CKeyValuesTest::SetUp()
{
	m_nPreviousDeveloperLevel = GetDeveloperLevel();
	SetDeveloperLevel(1);
}

void CKeyValuesTest::TearDown()
{
	SetDeveloperLevel(m_nPreviousDeveloperLevel);
}
} // namespace kvtest
