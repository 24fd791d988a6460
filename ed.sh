source /tmp/ver38/env.sh
import -window root -crop 150x60+1120+355 /tmp/ver38/e0.png
t0=$(date +%s.%N); xdotool mousemove 80 $1 click 1
for i in $(seq 1 120); do sleep 0.5
 import -window root -crop 150x60+1120+355 /tmp/ver38/e1.png
 d=$(compare -metric AE /tmp/ver38/e0.png /tmp/ver38/e1.png null: 2>&1)
 if [ "$d" != "0" ]; then cp /tmp/ver38/e1.png /tmp/ver38/e0.png; echo "change at $(echo "$(date +%s.%N) - $t0" | bc) ($d)"; fi
done | head -8
