// Visemes: the facial expression each phoneme of speech shows, read from the
// phoneme map of expression files. Three phoneme classes (weak, normal and
// strong speech) each take their expression from a file of their own name, or
// from a model's own file of that name ("MODEL/CLASS") where it has an
// expression of the same name; the speech's emphasis shares the viseme out
// among the classes. Both libraries read expression files through this code;
// the caller keeps the files and the controller values they add to.
#pragma once

class CExpressionFileView;

// A loaded expression file: its checked image and, per local controller, the
// index of the controller value it adds to (-1 for none).
struct VisemeFile_t
{
	void *m_pImage = nullptr;
	const int *m_pValueIndex = nullptr;
};

// Where the viseme code finds expression files by name; a missing file has no image.
class IVisemeFileSource
{
public:
	virtual VisemeFile_t FindVisemeFile(const char *pszName) = 0;

protected:
	~IVisemeFileSource() = default;
};

constexpr int PHONEME_CLASS_WEAK = 0;
constexpr int PHONEME_CLASS_NORMAL = 1;
constexpr int PHONEME_CLASS_STRONG = 2;
constexpr int PHONEME_CLASS_COUNT = 3;
constexpr int PHONEME_CLASS_NAME_SIZE = 64;

// One class of a speaking face: its files, looked up once, and its share of the
// current phoneme.
struct PhonemeClass_t
{
	char m_szName[PHONEME_CLASS_NAME_SIZE] = {};
	bool m_bRequired = false;
	bool m_bBaseLookedUp = false;
	VisemeFile_t m_Base;
	bool m_bOverrideLookedUp = false;
	VisemeFile_t m_Override;
	// The current phoneme's setting in the base file; -1 for none.
	int m_nExpression = -1;
	bool m_bValid = false;
	float m_flAmount = 0.0f;
};

// The three classes in order: "phonemes_weak", "phonemes" (required), "phonemes_strong".
void InitPhonemeClasses(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT]);

// The amounts of the classes for an emphasis 0..1: strong speech (above 0.6)
// moves weight from the normal class to a valid strong one, weak speech (below
// 0.4) to a valid weak one.
void ComputeBlendedSetting(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], float emphasis);

// The plain setting a setting stands for: groups are followed through their
// stored pick; -1 when a pick is invalid or the groups go round in a circle.
int ResolveExpressionSetting(const CExpressionFileView &file, int setting);

// Adds scale x each weight of the file's plain setting to the value of its
// controller; values outside nValues are left alone.
void AddExpressionSetting(const VisemeFile_t &file, int setting, float scale, float *pValues, int nValues);

// Adds the viseme of a phoneme code, weighted, to the controller values: the
// classes look up their files (the override "MODEL/CLASS" under the model's
// base name), take their amounts from the emphasis, and each valid class adds
// its expression. Nothing is added when the normal class has no expression.
void AddViseme(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], IVisemeFileSource &files,
			   const char *pszModelBaseName, float emphasis, int phonemeCode, float weight, float *pValues,
			   int nValues);
