#!/usr/bin/env bash
# Plays the game offscreen through the automation interface and writes a PNG of every screen a
# player reaches under build/screens/: the loading screen, the red-light race's start screen,
# the race with runners caught in view, the finish, the victory effect and popup, the defeat
# popup; the candy game's start screen, the carving under way, its win cut-scene and victory
# popup, its lose cut-scene and defeat popup; the tug of war's start screen, the pull, the
# enemy team thrown off after a win, the player's team after a loss; the glass bridge's start
# screen with the claimed coins counting up and the agent crossing it, and the card flip the
# agent won; the bridge's start screen, the hint, two rows crossed, a runner breaking through a
# pane, the victory popup and the card flip's start screen after it; a lost crossing under the
# fall camera and its defeat popup; the card flip's aim, its swing, a loss and its defeat
# popup; the hat store's first page, a hat chosen, bought and worn, and its second page.
# FIVEFOLD_EXE picks another build of the game; SEED another seed (3 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${FIVEFOLD_EXE:-}
if [ -z "$game" ]; then
  bash tools/build-release.sh
  game=./build/release/fivefold
fi
seed=${SEED:-3}
out=build/screens
rm -rf "$out"
mkdir -p "$out"

# One game at a time, driven one command and one answer line at a time.
# Bash forgets a coprocess's variables once it exits, so its pid is kept here.
start_game() {
  coproc GAME { exec "$game" --offscreen --control --seed "$seed" "$@" 2>>"$out/game.log"; }
  game_pid=$GAME_PID
}
ask() {
  echo "$1" >&"${GAME[1]}"
  IFS= read -r answer <&"${GAME[0]}" || { echo "screens: the game ended at $1 (see $out/game.log)" >&2; exit 1; }
  case $answer in
    *'"ok":true'*) ;;
    *) echo "screens: $1 answered $answer" >&2; exit 1 ;;
  esac
}
end_game() {
  ask '{"cmd":"quit"}'
  wait "$game_pid"
}
shot() {
  ask "{\"cmd\":\"screenshot\",\"path\":\"$out/$1.png\"}"
  echo "screens: $out/$1.png"
}
# Runs frames ten at a time until the answer to a query matches a pattern (about 200 seconds
# of game time at most).
step_until() {
  local query=$1 pattern=$2 what=$3
  for _ in $(seq 1200); do
    ask "$query"
    [[ $answer =~ $pattern ]] && return 0
    ask '{"cmd":"step","frames":10}'
  done
  echo "screens: $what never happened" >&2
  exit 1
}
scene_is() { step_until '{"cmd":"scene"}' "\"name\":\"$1\"" "scene $1"; }
shown() { step_until "{\"cmd\":\"ui\",\"name\":\"$1\"}" '"shown":true' "$1 shown"; }
logged() {
  local since=0
  for _ in $(seq 1200); do
    ask "{\"cmd\":\"log\",\"since\":$since}"
    [[ $answer == *"$1"* ]] && return 0
    since=$(sed -E 's/.*"next":([0-9]+).*/\1/' <<<"$answer")
    ask '{"cmd":"step","frames":10}'
  done
  echo "screens: the log never said $1" >&2
  exit 1
}
# The player's position along the track (world z).
player_z() {
  ask '{"cmd":"object","name":"Player"}'
  sed -E 's/.*"position":\[[^,]*,[^,]*,([^]]*)\].*/\1/' <<<"$answer"
}
past() { awk -v z="$1" -v line="$2" 'BEGIN { exit !(z >= line) }'; }
settle() { ask "{\"cmd\":\"step\",\"frames\":$1}"; }
# A press at x, y and its release a frame later.
tap() {
  ask "{\"cmd\":\"pointer\",\"action\":\"down\",\"x\":$1,\"y\":$2}"
  settle 1
  ask "{\"cmd\":\"pointer\",\"action\":\"up\",\"x\":$1,\"y\":$2}"
}

# A won race, played by the autoplay agent from a fresh save.
start_game --autoplay --save "$out/won.db"
ask '{"cmd":"step","frames":20}'
shot 01-loading
scene_is WoodenMan
shown "View - Main Menu"
settle 30
logged "开始屠杀"
settle 40
shot 03-runners-caught
until past "$(player_z)" 21; do settle 10; done
shot 04-finish
step_until '{"cmd":"find","component":"ParticleEmitter"}' '"Confetti' "the victory effect"
settle 30
shot 05-victory-effect
shown "UIPopup - Victory"
settle 10
shot 06-victory-popup
# The agent claims and carves the candy: the ring half gone, the win's celebration and popup.
scene_is BuckleSugar
logged "autoplay: carving the ring"
settle 150
shot 09-candy-carving
step_until '{"cmd":"find","component":"ParticleEmitter"}' '"Confetti' "the candy's victory effect"
settle 60
shot 10-candy-win
shown "UIPopup - Victory"
settle 10
shot 11-candy-victory-popup
# It claims again and pulls in the tug of war: the pull under way, the enemy team thrown off.
scene_is TugOfWar
logged "autoplay: pulling; tapping"
settle 240
shot 15-tug-pull
step_until '{"cmd":"ui","name":"View - tug-of-war"}' '"shown":false' "the end of the pull"
settle 50
shot 16-tug-win
# It claims again; the claimed coins count up on the glass bridge's start screen. It crosses
# on the panes the hint lit, then wins the card flip with the pointer stopped inside the red zone.
scene_is GlassBridge
shown "View - Main Menu"
settle 20
shot 18-next-game-coins-counting
logged "autoplay: crossing the bridge"
settle 75
shot 19-bridge-agent-crossing
scene_is SmashFangBao
logged "autoplay: the pointer, at "
settle 120
shot 32-card-flip-agent-win
end_game

# A lost race: the finger stays down through the red light. Its start screen is the one shot,
# since the agent of the won race taps start the moment the screen settles.
start_game --save "$out/lost.db"
scene_is WoodenMan
shown "View - Main Menu"
settle 30
shot 02-start-screen
ask '{"cmd":"click","name":"UIButton - tap to start"}'
settle 30
ask '{"cmd":"pointer","action":"down","x":270,"y":300}'
shown "UIPopup - Defeat"
settle 40
shot 07-defeat-popup
end_game

# A lost candy game: the start screen once the camera has settled on the candy, then a finger
# on the shape.
start_game --save "$out/candy.db"
ask '{"cmd":"save","key":"PlayingLevel","set":1}'
ask '{"cmd":"save","key":"PlayingSceneName","set":"BuckleSugar"}'
scene_is BuckleSugar
shown "View - Main Menu"
settle 200
shot 08-candy-start-screen
ask '{"cmd":"click","name":"UIButton - tap to start"}'
ask '{"cmd":"find","tag":"NegativeTarget"}'
piece=$(sed -E 's/.*"objects":\["([^"]*)".*/\1/' <<<"$answer")
ask "{\"cmd\":\"object\",\"name\":\"$piece\"}"
at=$(sed -E 's/.*"screen":\{([^}]*)\}.*/\1/' <<<"$answer")
x=$(sed -E 's/.*"x":([-0-9.e+]+).*/\1/' <<<"$at")
y=$(sed -E 's/.*"y":([-0-9.e+]+).*/\1/' <<<"$at")
ask "{\"cmd\":\"pointer\",\"action\":\"down\",\"x\":$x,\"y\":$y}"
settle 10
ask "{\"cmd\":\"pointer\",\"action\":\"up\",\"x\":$x,\"y\":$y}"
settle 120
shot 12-candy-loss
shown "UIPopup - Defeat"
settle 40
shot 13-candy-defeat-popup
end_game

# A lost tug of war: the start screen, then no taps until the bar is empty.
start_game --save "$out/tug.db"
ask '{"cmd":"save","key":"PlayingLevel","set":1}'
ask '{"cmd":"save","key":"PlayingSceneName","set":"TugOfWar"}'
scene_is TugOfWar
shown "View - Main Menu"
settle 30
shot 14-tug-start-screen
ask '{"cmd":"click","name":"UIButton - tap to start"}'
step_until '{"cmd":"ui","name":"View - tug-of-war"}' '"shown":false' "the end of the pull"
settle 50
shot 17-tug-loss
end_game
# The glass bridge, played by script: the start screen, the hint lighting the first row's safe
# pane, two safe rows crossed, a runner breaking through a pane, and on to the victory popup
# and the next game's start screen. The script reads which panes break from their tags; the
# autoplay agent only watches the hint.
start_game --save "$out/bridge.db"
ask '{"cmd":"save","key":"PlayingLevel","set":1}'
ask '{"cmd":"save","key":"PlayingSceneName","set":"GlassBridge"}'
scene_is GlassBridge
shown "View - Main Menu"
settle 60
shot 20-bridge-start-screen
ask '{"cmd":"find","tag":"DeadBoli"}'
IFS=, read -r -a breaking <<<"$(sed -E 's/.*"objects":\[([^]]*)\].*/\1/; s/"//g' <<<"$answer")"
ask '{"cmd":"click","name":"UIButton - tap to start"}'
settle 12
shot 21-bridge-hint
# A tap on the half of the screen with the pane that holds (any half after the last row),
# then time to land.
jump() {
  local x=405
  [[ ${breaking[$1]:-} == GlassPaneRight ]] && x=135
  tap "$x" 600
  settle 60
}
glass_breaking() {
  ask '{"cmd":"audio"}'
  [[ $answer =~ \"clip\":\"Glass\ Breaking\",\"loop\":(true|false),\"object\":\"[^\"]*\",\"paused\":false,\"playing\":true ]]
}
settle 200
jump 0
jump 1
shot 22-bridge-crossing
until glass_breaking; do settle 2; done
settle 45
shot 23-bridge-runner-falls
for ((row = 2; row <= ${#breaking[@]}; row++)); do jump "$row"; done
shown "UIPopup - Victory"
settle 30
shot 24-bridge-victory-popup
ask '{"cmd":"click","name":"UIButton - Normal Claim"}'
scene_is SmashFangBao
shown "View - Main Menu"
settle 80
shot 25-card-flip-start-screen
end_game

# A lost bridge: the first tap on the pane that breaks, then the fall camera looking down.
start_game --save "$out/bridge-lost.db"
ask '{"cmd":"save","key":"PlayingLevel","set":1}'
ask '{"cmd":"save","key":"PlayingSceneName","set":"GlassBridge"}'
scene_is GlassBridge
shown "View - Main Menu"
ask '{"cmd":"find","tag":"DeadBoli"}'
IFS=, read -r -a breaking <<<"$(sed -E 's/.*"objects":\[([^]]*)\].*/\1/; s/"//g' <<<"$answer")"
ask '{"cmd":"click","name":"UIButton - tap to start"}'
settle 60
[[ ${breaking[0]} == GlassPaneRight ]] && breaking[0]=GlassPaneLeft || breaking[0]=GlassPaneRight
jump 0
settle 60
shot 26-bridge-fall-camera
shown "UIPopup - Defeat"
settle 40
shot 27-bridge-defeat-popup
end_game
# A lost card flip: the aim wandering over the guard's card, frozen while it shows red, the
# pointer swinging, the player's card blown away, the defeat popup.
start_game --save "$out/duel-lost.db"
ask '{"cmd":"save","key":"PlayingLevel","set":1}'
ask '{"cmd":"save","key":"PlayingSceneName","set":"SmashFangBao"}'
scene_is SmashFangBao
shown "View - Main Menu"
settle 30
ask '{"cmd":"click","name":"UIButton - tap to start"}'
settle 100
shot 28-card-flip-aim
step_until '{"cmd":"ui","name":"SmashFangBao Shot - icon"}' '"color":\[1\.0,0\.0,' "the aim turning red"
tap 270 700
settle 20
shot 29-card-flip-swing
tap 270 700
settle 80
shot 30-card-flip-loss
shown "UIPopup - Defeat"
settle 40
shot 31-card-flip-defeat-popup
end_game
# The hat store with coins to spend: its first page, a hat chosen with its price on Buy, the
# hat bought and put on (the gold card first), the second page after a swipe.
start_game --save "$out/store.db"
ask '{"cmd":"save","key":"PlayerMoney","set":500}'
scene_is WoodenMan
shown "View - Main Menu"
settle 30
ask '{"cmd":"click","name":"UIButton - Store_1"}'
settle 30
shot 33-store
ask '{"cmd":"click","name":"hat_cap"}'
settle 5
shot 34-store-hat-chosen
ask '{"cmd":"click","name":"UIButton - Buy"}'
settle 2
ask '{"cmd":"click","name":"UIButton - Use"}'
settle 30
shot 35-store-hat-worn
ask '{"cmd":"pointer","action":"down","x":450,"y":300}'
for x in 410 370 330 290 250 210 170 130; do
  ask "{\"cmd\":\"pointer\",\"action\":\"move\",\"x\":$x,\"y\":300}"
  settle 1
done
ask '{"cmd":"pointer","action":"up","x":130,"y":300}'
settle 40
shot 36-store-second-page
end_game
echo "screens: done; the game's log is $out/game.log"
