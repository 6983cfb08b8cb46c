#!/bin/sh
# Makes the locale de_DE.UTF-8, whose decimal separator is ",", in the folder $1, for a program
# run with LOCPATH=$1: nothing on the machine changes.
set -eu
if [ ! -f /usr/share/i18n/locales/de_DE ]; then
    echo "make-locale.sh: the locale sources are missing (Debian: the package locales)" >&2
    exit 1
fi
mkdir -p "$1"
exec localedef -i de_DE -f UTF-8 "$1/de_DE.UTF-8"
