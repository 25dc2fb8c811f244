#!/bin/sh
# Makes Resources/Fonts/BannerSymbols.ttf: the one colour symbol the choose-parents banner writes before a
# celebrity's name (U+1F49E, revolving hearts), cut out of Debian's colour emoji font, so every desktop
# shows it whether or not it has an emoji font of its own. Needs fonts-noto-color-emoji and python3-fonttools.
set -eu
cd "$(dirname "$0")/.."
source=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
/usr/bin/python3 -m fontTools.subset "$source" --unicodes=U+1F49E --output-file=Resources/Fonts/BannerSymbols.ttf
zcat -f /usr/share/doc/fonts-noto-color-emoji/copyright > Resources/Fonts/BannerSymbols-COPYRIGHT.txt
