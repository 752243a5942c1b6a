<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TalvexSnr</name>
    <message>
        <source>互补模式</source>
        <translation>Compl.</translation>
    </message>
    <message>
        <source>自由模式</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>第1组</source>
        <translation>Grp1</translation>
    </message>
    <message>
        <source>第2组</source>
        <translation>Grp2</translation>
    </message>
    <message>
        <source>第3组</source>
        <translation>Grp3</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>通道1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>通道2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>测试信息</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>温度控制(65~180℃)</source>
        <translation>Temperature alarm (65~180℃)</translation>
    </message>
    <message>
        <source>调制深度</source>
        <translation>Modulation depth</translation>
    </message>
    <message>
        <source>时间规范(0ms&lt;Fwt&lt;255ms   500us&lt;Nrt&lt;7000us)</source>
        <translation>Timing (0ms&lt;Fwt&lt;255ms   500us&lt;Nrt&lt;7000us)</translation>
    </message>
    <message>
        <source>天线控制1</source>
        <translation>Antenna control 1</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>On</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>天线控制2</source>
        <translation>Antenna control 2</translation>
    </message>
    <message>
        <source>天线数目</source>
        <translation>Antennas</translation>
    </message>
    <message>
        <source>天线索引</source>
        <translation>Antenna</translation>
    </message>
    <message>
        <source>选择天线</source>
        <translation>Select antenna</translation>
    </message>
    <message>
        <source>关于 TalvexSnr</source>
        <translation>About TalvexSnr</translation>
    </message>
    <message>
        <source>TalvexSnr 1.0 版</source>
        <translation>TalvexSnr version 1.0</translation>
    </message>
    <message>
        <source>版权所有 (C) 2026</source>
        <translation>Copyright (C) 2026</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>侦听Talvex的信噪比</source>
        <translation>Monitors the Talvex reader's SNR</translation>
    </message>
    <message>
        <source>打开串口错误!</source>
        <translation>Cannot open the serial port!</translation>
    </message>
    <message>
        <source>配置系统失败</source>
        <translation>Configuring the reader failed</translation>
    </message>
    <message>
        <source>射频复位失败</source>
        <translation>Resetting RF failed</translation>
    </message>
    <message>
        <source>开始测试失败</source>
        <translation>Starting the test failed</translation>
    </message>
    <message>
        <source>数据错误</source>
        <translation>Invalid value</translation>
    </message>
    <message>
        <source>报警温度太低，没有实际意义，是否需要设置？</source>
        <translation>The alarm temperature is too low to be of use. Set it anyway?</translation>
    </message>
    <message>
        <source>报警温度太高，没有实际意义，是否需要设置？</source>
        <translation>The alarm temperature is too high to be of use. Set it anyway?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>设置成功</source>
        <translation>Setting succeeded</translation>
    </message>
    <message>
        <source>设置失败</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>获取成功</source>
        <translation>Reading succeeded</translation>
    </message>
    <message>
        <source>请选择天线工作模式</source>
        <translation>Please choose the antenna mode</translation>
    </message>
    <message>
        <source>控制天线成功</source>
        <translation>Antenna control succeeded</translation>
    </message>
    <message>
        <source>控制天线失败</source>
        <translation>Antenna control failed</translation>
    </message>
    <message>
        <source>控制射频成功</source>
        <translation>RF control succeeded</translation>
    </message>
    <message>
        <source>控制射频失败</source>
        <translation>RF control failed</translation>
    </message>
    <message>
        <source>天线索引不允许大于天线数目，请重新选择</source>
        <translation>The antenna may not exceed the number of antennas. Please choose again</translation>
    </message>
    <message>
        <source>选择天线成功</source>
        <translation>Antenna selected</translation>
    </message>
    <message>
        <source>选择天线失败</source>
        <translation>Selecting the antenna failed</translation>
    </message>
    <message>
        <source>请键入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>“请填入一个正整数。”</source>
        <translation>Please enter a positive integer.</translation>
    </message>
    <message>
        <source>关于 TalvexSnr(&amp;A)...</source>
        <translation>&amp;About TalvexSnr...</translation>
    </message>
    <message>
        <source>记录到文件...</source>
        <translation>Record to file...</translation>
    </message>
    <message>
        <source>停止记录</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>保存图像...</source>
        <translation>Save pictures...</translation>
    </message>
    <message>
        <source>断线自动重连</source>
        <translation>Reconnect automatically</translation>
    </message>
    <message>
        <source>（记录中）</source>
        <translation> (recording)</translation>
    </message>
    <message>
        <source>（等待重连）</source>
        <translation> (waiting to reconnect)</translation>
    </message>
    <message>
        <source>无法创建记录文件：</source>
        <translation>Cannot create the recording file: </translation>
    </message>
    <message>
        <source>写入记录文件失败，记录已停止：</source>
        <translation>Writing the recording failed; recording stopped: </translation>
    </message>
    <message>
        <source>保存图像失败：</source>
        <translation>Saving the pictures failed: </translation>
    </message>
    <message>
        <source>图像已保存到文件夹：</source>
        <translation>Pictures saved in the folder: </translation>
    </message>
    <message>
        <source>模拟读写器启动失败</source>
        <translation>The simulated reader could not be started</translation>
    </message>
    <message>
        <source>串口：%1
设备：%2
原因：%3
%4</source>
        <translation>Port: %1
Device: %2
Reason: %3
%4</translation>
    </message>
    <message>
        <source>文件：%1
原因：%2
%3</source>
        <translation>File: %1
Reason: %2
%3</translation>
    </message>
    <message>
        <source>串口设备通常属于 dialout 组：执行 sudo usermod -aG dialout $USER，然后注销并重新登录。</source>
        <translation>Serial devices usually belong to the dialout group: run sudo usermod -aG dialout $USER, then log out and in again.</translation>
    </message>
    <message>
        <source>另一个程序正在使用该串口：fuser -v %1 列出占用它的进程。</source>
        <translation>Another program is using the port: fuser -v %1 lists the processes holding it.</translation>
    </message>
    <message>
        <source>请检查读写器是否已连接、串口名是否正确。</source>
        <translation>Check that the reader is connected and the port name is right.</translation>
    </message>
    <message>
        <source>请选择一个存在且可写入的文件夹。</source>
        <translation>Choose a folder that exists and can be written.</translation>
    </message>
    <message>
        <source>磁盘可能已满，或文件已被删除。已写入的记录到最后一次完整的读取为止，可以重新记录到另一个文件。</source>
        <translation>The disk may be full, or the file was removed. What was written ends with the last whole poll; you can record again to another file.</translation>
    </message>
    <message>
        <source>请选择一个可写入的文件夹，并检查磁盘空间。</source>
        <translation>Choose a folder that can be written, and check the disk space.</translation>
    </message>
    <message>
        <source>盘点%1次，SOF成功%2次，SOF错误%3次，读Uid成功%4次，冲突%5次 成功率%6.%7%</source>
        <translation>Inventories %1, SOF ok %2, SOF errors %3, UID read %4, collisions %5, success %6.%7%</translation>
    </message>
    <message>
        <source>Scale:50度</source>
        <translation>Scale:50°C</translation>
    </message>
    <message>
        <source>Point:%1度</source>
        <translation>Point:%1°C</translation>
    </message>
    <message>
        <source>Point: 00度</source>
        <translation>Point: 00°C</translation>
    </message>
</context>
</TS>
