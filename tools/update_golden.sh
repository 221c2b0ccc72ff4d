#!/usr/bin/env bash
# Writes the pictures of tests/golden/ afresh from the game as it now draws them: run by hand
# after a deliberate change to a picture (a new font, a changed drawing) or to the PNG encoder,
# then look at what changed and commit the new pictures with the change. Only the pictures whose
# pixels or palette changed are written, and the one the PNG tests hold the encoder's bytes to.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/setup.sh"

configure_and_build "$ROOT/build" >/dev/null
VORNHAM_UPDATE_GOLDEN=1 "$ROOT/build/tests/vornham_tests" --gtest_filter='GoldenPictures/*:Png.ACommittedPictureEncodesToTheSameBytes' --gtest_brief=1
git -C "$ROOT" status --short -- tests/golden
