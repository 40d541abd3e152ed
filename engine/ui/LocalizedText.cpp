/*
 * Looks up the key and stores the result in the Text, if there is one.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::Refresh()
{
    if (Text* t = gameObject().GetComponent<Text>())
        t->text = Localization::Get(key);
}

} // namespace engine
