/*
 * Names the classifier profiles, indexed by the enum's values.
 */
#include "ClassifierProfiles.h"

const char* const g_ClassifierProfileNames[g_ClassifierProfileCount] = {"Classic", "Precise"};
