// The questions speaking faces ask of a sentence (CSentence, the sound
// system's lip-sync data of one spoken sound).
#pragma once

#include "interfaces/sentencedata.h"

int Sentence_PhonemeCount(const CSentence &sentence);
// Phoneme i; an all-zero phoneme outside the sentence.
SentencePhoneme_t Sentence_Phoneme(const CSentence &sentence, int i);
// The intensity at a time of a sentence that lasts the length: the emphasis
// curve followed linearly, from 0.5 at its start to 0.5 at its end; 0.5 where
// the sentence has no curve.
float Sentence_Intensity(const CSentence &sentence, float time, float length);
