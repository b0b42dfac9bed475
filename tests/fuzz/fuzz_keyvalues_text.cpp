// Key-value text from script and resource files: reading any bytes, with and
// without escapes and through "#include", then writing the tree and reading it
// back, must hold.
#include "fuzzentrypoints.h"

#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
// Every file name opens the same text, so "#include" always finds something.
class CSameTextFileSystem : public IBaseFileSystem
{
public:
	// Keeps its own copy of the text, zero bytes included.
	explicit CSameTextFileSystem(const std::string &text) : m_Text(text) {}

	// The handle is a pointer to this opening's read position. The count is the smaller of what is
	// left and what is asked: with 10 bytes of text, position 8 and size 4 it copies 2, and the
	// next read returns 0. The position never passes the text's end, so the subtraction cannot
	// wrap.
	int Read(void *pOutput, int size, FileHandle_t file) override
	{
		size_t &position = *static_cast<size_t *>(file);
		size_t count = m_Text.size() - position < static_cast<size_t>(size) ? m_Text.size() - position
																			 : static_cast<size_t>(size);
		m_Text.copy(static_cast<char *>(pOutput), count, position);
		position += count;
		return static_cast<int>(count);
	}
	int Write(const void *, int size, FileHandle_t) override { return size; }
	// Each opening gets a position of its own on the heap, so a file opened while another is being
	// read starts at 0 without disturbing it. Close frees it. Modes other than reading get no
	// handle.
	FileHandle_t Open(const char *, const char *pOptions, const char *) override
	{
		return pOptions[0] == 'r' ? new size_t(0) : nullptr;
	}
	void Close(FileHandle_t file) override { delete static_cast<size_t *>(file); }
	void Seek(FileHandle_t, int64_t, FileSystemSeek_t) override {}
	int64_t Tell(FileHandle_t file) override { return static_cast<int64_t>(*static_cast<size_t *>(file)); }
	int64_t Size(FileHandle_t) override { return static_cast<int64_t>(m_Text.size()); }
	int64_t Size(const char *, const char *) override { return static_cast<int64_t>(m_Text.size()); }
	void Flush(FileHandle_t) override {}
	bool FileExists(const char *, const char *) override { return true; }
	long GetFileTime(const char *, const char *) override { return 0; }

private:
	std::string m_Text;
};

// Asks every direct subkey for its value as each type, whatever it holds, so the conversions run
// too; deeper keys are reached only by the path lookup at the end.
void Exercise(KeyValues *pKeys)
{
	for (KeyValues *pKey = pKeys->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		(void)pKey->GetInt();
		(void)pKey->GetFloat();
		(void)pKey->GetColor();
		(void)pKey->GetWideString();
		(void)pKey->GetString();
	}
	(void)pKeys->FindKey("a/b/c");
}
} // namespace

// The warnings corrupt input causes are expected; printing them only slows the run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	SpewOutputFunc([](SpewType_t, const char *) { return SPEW_CONTINUE; });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	// The first byte is the option byte; without it size - 1 below would wrap round.
	if (size == 0)
		return 0;
	// An odd first byte turns escapes on: '1' (0x31) does, '0' (0x30) does not.
	bool bEscapes = (pData[0] & 1) != 0;
	std::string text(reinterpret_cast<const char *>(pData + 1), size - 1);
	CSameTextFileSystem fileSystem(text);

	KeyValues *pKeys = new KeyValues("root");
	pKeys->SetEscapesEnabled(bEscapes);
	// c_str() ends this text at its first zero byte, while an included file is served in full. A
	// text with "#include" includes itself.
	pKeys->LoadFromBuffer("scripts/fuzz.txt", text.c_str(), &fileSystem, "GAME");
	Exercise(pKeys);

	CUtlStreamBuffer written(0, 0, true);
	pKeys->SaveToBuffer(written);
	// The reader below takes a C string, so the written bytes need a terminator.
	written.Put<char>('\0');
	KeyValues *pReread = new KeyValues("reread");
	pReread->SetEscapesEnabled(bEscapes);
	pReread->LoadFromBuffer("written.txt", reinterpret_cast<const char *>(written.Base()));

	CUtlStreamBuffer binary;
	pReread->WriteBinary(binary);
	pReread->Destroy();
	pKeys->Destroy();
	return 0;
}
