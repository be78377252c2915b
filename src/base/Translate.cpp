#include "Translate.h"

namespace ravik {

namespace {
Translator installed = nullptr;
}

void SetTranslator(Translator translator)
{
    installed = translator;
}

std::string Tr(const char* context, const char* source)
{
    return installed ? installed(context, source) : std::string(source);
}

}  // namespace ravik
