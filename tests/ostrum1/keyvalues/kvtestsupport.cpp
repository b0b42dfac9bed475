#include "kvtestsupport.h"

#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace kvtest
{
CTempFileSystem::CTempFileSystem()
{
	char pattern[] = "/tmp/kvtestXXXXXX";
	m_Root = mkdtemp(pattern);
}

CTempFileSystem::~CTempFileSystem()
{
	std::filesystem::remove_all(m_Root);
}

std::string CTempFileSystem::FullPath(const char *pFileName) const
{
	std::string name = pFileName;
	for (char &c : name)
	{
		if (c == '\\')
			c = '/';
	}
	if (Q_IsAbsolutePath(pFileName) || name.find("..") != std::string::npos)
		return "";
	return m_Root + "/" + name;
}

void CTempFileSystem::WriteFile(const std::string &name, const std::string &contents)
{
	std::string path = FullPath(name.c_str());
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << contents;
}

std::string CTempFileSystem::ReadFile(const std::string &name) const
{
	std::ifstream in(FullPath(name.c_str()), std::ios::binary);
	std::stringstream contents;
	contents << in.rdbuf();
	return contents.str();
}

int CTempFileSystem::Read(void *pOutput, int size, FileHandle_t file)
{
	return file ? static_cast<int>(fread(pOutput, 1, static_cast<size_t>(size), static_cast<FILE *>(file))) : 0;
}

int CTempFileSystem::Write(const void *pInput, int size, FileHandle_t file)
{
	return file ? static_cast<int>(fwrite(pInput, 1, static_cast<size_t>(size), static_cast<FILE *>(file))) : 0;
}

FileHandle_t CTempFileSystem::Open(const char *pFileName, const char *pOptions, const char *pPathID)
{
	m_Opened.push_back(std::string(pFileName) + "|" + (pPathID ? pPathID : ""));
	std::string path = FullPath(pFileName);
	if (path.empty())
		return FILESYSTEM_INVALID_HANDLE;
	return fopen(path.c_str(), pOptions);
}

void CTempFileSystem::Close(FileHandle_t file)
{
	if (file)
		fclose(static_cast<FILE *>(file));
}

void CTempFileSystem::Seek(FileHandle_t file, int pos, FileSystemSeek_t seekType)
{
	static const int s_Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
	fseek(static_cast<FILE *>(file), pos, s_Whence[seekType]);
}

unsigned int CTempFileSystem::Tell(FileHandle_t file)
{
	return static_cast<unsigned int>(ftell(static_cast<FILE *>(file)));
}

unsigned int CTempFileSystem::Size(FileHandle_t file)
{
	struct stat info;
	return fstat(fileno(static_cast<FILE *>(file)), &info) == 0 ? static_cast<unsigned int>(info.st_size) : 0;
}

unsigned int CTempFileSystem::Size(const char *pFileName, const char *)
{
	struct stat info;
	return stat(FullPath(pFileName).c_str(), &info) == 0 ? static_cast<unsigned int>(info.st_size) : 0;
}

void CTempFileSystem::Flush(FileHandle_t file)
{
	fflush(static_cast<FILE *>(file));
}

bool CTempFileSystem::FileExists(const char *pFileName, const char *)
{
	std::string path = FullPath(pFileName);
	return !path.empty() && std::filesystem::exists(path);
}

long CTempFileSystem::GetFileTime(const char *pFileName, const char *)
{
	struct stat info;
	return stat(FullPath(pFileName).c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : 0;
}

namespace
{
void DumpNode(const KeyValues *pKey, std::string &out)
{
	KeyValues *pMutable = const_cast<KeyValues *>(pKey);
	out += pKey->GetName();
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
		out += "=\"" + std::string(pMutable->GetString()) + "\"";
		break;
	case KeyValues::TYPE_INT:
		out += "=" + std::to_string(pMutable->GetInt()) + "i";
		break;
	case KeyValues::TYPE_FLOAT:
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
	case KeyValues::TYPE_POINTER:
		out += "=p";
		break;
	default:
		break;
	}
}
} // namespace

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
